#include "SettingAssignment.h"
#include "EngineValues.h"
#include "Parameters.h"
#include "ResponseNames.h"
#include "SelectionItems.h"
#include "SavedState.h"

#include <cmath>
#include <limits>

namespace quillon
{

using namespace parameter;

namespace
{
    /** How a parameter's value reads in its own units: engine value = scale × v + offset. */
    struct Unit
    {
        const char* suffix; // "Hz" or "dB"; empty for plain values
        float scale, offset;
    };

    std::optional<Unit> unitOf (int index)
    {
        switch (index)
        {
            case c1HPF: case c2HPF:         return Unit { "Hz", 100.0f, 20.0f };
            case c1LMF: case c2LMF:         return Unit { "Hz", 500.0f, 100.0f };
            case c1HMF: case c2HMF:         return Unit { "Hz", 9500.0f, 500.0f };
            case c1LPF: case c2LPF:         return Unit { "Hz", 7000.0f, 7000.0f };
            case c1LMLevel: case c2LMLevel:
            case c1HMLevel: case c2HMLevel: return Unit { "dB", 12.0f, -6.0f };
            default:                        return std::nullopt;
        }
    }

    bool isGain (int index) { return index == outputLevel || index == c1Level || index == c2Level; }

    bool isPlainNumber (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE") && text.containsAnyOf ("0123456789");
    }

    juce::String rangeOf (int index)
    {
        if (auto* items = SelectionItems::of (index))
            return juce::String ("a ") + items->kind + " name, or " + items->valueRange();

        if (auto unit = unitOf (index))
            return "0 to 1, or " + savedState::formatNumber (unit->offset) + " to "
                 + savedState::formatNumber (unit->offset + unit->scale) + " " + unit->suffix;

        if (isGain (index))
            return "0 to 1, or -inf to 0 dB";

        return "0 to 1";
    }
}

namespace
{
    std::nullopt_t fail (juce::String& error, const juce::String& message)
    {
        error = message;
        return std::nullopt;
    }

    /** A number followed by an optional unit ("250Hz", "2.5 kHz", "-inf dB"). */
    struct Quantity
    {
        float number;
        juce::String unit; // lower case, empty for none
    };

    std::optional<Quantity> readQuantity (const juce::String& text)
    {
        static const juce::String letters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const auto trimmed = text.trim();

        if (trimmed.startsWithIgnoreCase ("-inf"))
            return Quantity { -std::numeric_limits<float>::infinity(), trimmed.substring (4).trim().toLowerCase() };

        const auto numberText = trimmed.trimCharactersAtEnd (letters);
        const auto unit = trimmed.substring (numberText.length()).trim().toLowerCase();

        if (! isPlainNumber (numberText.trim()))
            return std::nullopt;

        return Quantity { numberText.trim().getFloatValue(), unit };
    }

    /** For a number given without the unit it was surely meant in: how to write it. */
    juce::String unitHint (int index, const Quantity& q)
    {
        if (q.unit.isNotEmpty())
            return {};

        const juce::String suffix = unitOf (index) ? unitOf (index)->suffix : isGain (index) ? "dB" : "";

        if (suffix.isEmpty())
            return {};

        return "; a number without a unit is read from 0 to 1, so for " + suffix + " write "
             + savedState::formatNumber (q.number) + suffix;
    }

    /** The parameter value for a quantity, or nullopt when the unit does not fit. */
    std::optional<float> toParameterValue (int index, const Quantity& q)
    {
        if (q.unit.isEmpty())
            return q.number;

        if (auto unit = unitOf (index))
        {
            const auto engineValue = q.unit == "khz" && juce::String (unit->suffix) == "Hz" ? q.number * 1000.0f
                                   : q.unit == juce::String (unit->suffix).toLowerCase()   ? q.number
                                                                                            : std::numeric_limits<float>::quiet_NaN();
            return std::isnan (engineValue) ? std::nullopt : std::optional<float> ((engineValue - unit->offset) / unit->scale);
        }

        if (isGain (index) && q.unit == "db")
            return std::pow (10.0f, q.number / 20.0f);

        return std::nullopt;
    }
}

std::optional<SettingAssignment> SettingAssignment::parse (const juce::String& text, juce::String& error)
{
    if (! text.contains ("="))
        return fail (error, "expected name=value, got \"" + text + "\"");

    const auto name = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = text.fromFirstOccurrenceOf ("=", false, false).trim();
    const auto index = indexOf (name.toRawUTF8());

    if (index < 0 || index == parameter::sampleRate)
        return fail (error, "unknown parameter \"" + name + "\" (see --list)");

    if (auto* items = SelectionItems::of (index))
    {
        const auto position = items->names.indexOf (valueText, true);

        if (position >= 0)
            return SettingAssignment { index, selectionValue (position) };

        if (! isPlainNumber (valueText))
            return fail (error, "unknown item \"" + valueText + "\" for " + name + " (one of: " + items->names.joinIntoString (", ") + ")");

        const auto item = items->nameFor (valueText.getFloatValue());

        if (item.isEmpty())
            return fail (error, name + "=" + valueText + " names no " + items->kind + ": give its name or a value from "
                                + items->valueRange() + " in steps of 0.01 (see --list)");

        return SettingAssignment { index, selectionValue (items->names.indexOf (item)) };
    }

    const auto quantity = readQuantity (valueText);
    const auto value = quantity ? toParameterValue (index, *quantity) : std::nullopt;

    if (! value)
        return fail (error, "cannot read \"" + valueText + "\" as a value for " + name + " (" + rangeOf (index) + ")");

    // A little slack for values given in units, which rarely land exactly on 0 or 1.
    if (! (*value >= -1.0e-6f && *value <= 1.0f + 1.0e-6f))
        return fail (error, "value \"" + valueText + "\" is out of range for " + name + " (" + rangeOf (index) + ")"
                            + unitHint (index, *quantity));

    return SettingAssignment { index, juce::jlimit (0.0f, 1.0f, *value) };
}

namespace
{
    /** A default as the user would write it: an item's name, a value in its unit, or a number. */
    juce::String describeDefault (int index)
    {
        const auto value = table[(size_t) index].defaultValue;
        const auto rounded = [] (float v) { return savedState::formatNumber (std::round (v * 100.0) / 100.0); };

        if (auto* items = SelectionItems::of (index))
            return items->nameFor (value);

        if (auto unit = unitOf (index))
            return rounded (unit->scale * value + unit->offset) + " " + unit->suffix;

        if (isGain (index))
            return rounded (20.0f * std::log10 (value)) + " dB";

        return rounded (value);
    }
}

juce::StringArray describeSettings()
{
    juce::StringArray lines;
    lines.add ("Cabinets:      " + cabinetNames().joinIntoString (", "));
    lines.add ("Microphones:   " + microphoneNames().joinIntoString (", "));
    lines.add ("Positions:     " + micPositionNames().joinIntoString (", "));
    lines.add ("Distances:     " + micDistanceNames().joinIntoString (", "));
    lines.add ("");
    lines.add ("Parameters (--set name=value):");

    for (int i = 0; i < count; ++i)
        if (i != parameter::sampleRate)
            lines.add ("  " + juce::String (table[(size_t) i].name).paddedRight (' ', 15)
                       + (rangeOf (i) + ",").paddedRight (' ', 38) + "default " + describeDefault (i));

    return lines;
}

} // namespace quillon
