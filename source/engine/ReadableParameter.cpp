#include "ReadableParameter.h"

#include "Parameters.h"
#include "ResponseNames.h"

#include <cmath>

namespace quillon
{

namespace
{
    using namespace parameter;

    bool isFlag (int index) noexcept { return index == c1extIRLoaded || index == c2extIRLoaded; }

    /** Our names end in these parts; hosts show the words. */
    const std::pair<const char*, const char*> readableParts[] = {
        { "outputLevel", "Output Level" }, { "sampleRate", "Sample Rate" }, { "dynamics", "Dynamics" },
        { "Cabinet", "Cabinet" }, { "Microphone", "Microphone" }, { "MicPos", "Mic Position" },
        { "MicDistance", "Mic Distance" }, { "HPFBypass", "High-Pass Bypass" }, { "LMFBypass", "Low-Mid Bypass" },
        { "HMFBypass", "High-Mid Bypass" }, { "LPFBypass", "Low-Pass Bypass" }, { "HPF", "High-Pass" },
        { "LMF", "Low-Mid Freq" }, { "LMLevel", "Low-Mid Gain" }, { "HMF", "High-Mid Freq" },
        { "HMLevel", "High-Mid Gain" }, { "LPF", "Low-Pass" }, { "Level", "Level" }, { "Mute", "Mute" },
        { "extIRLoaded", "Own Response" }, { "Pan", "Pan" }
    };

}

ReadableParameter::ReadableParameter (int parameterIndex) : index (parameterIndex)
{
    struct Map { int indices[2]; Kind kind; double scale, offset; };
    static constexpr Map maps[] = {
        { { outputLevel, outputLevel }, Kind::gain, 1, 0 },     { { c1Level, c2Level }, Kind::gain, 1, 0 },
        { { c1HPF, c2HPF }, Kind::hertz, 100, 20 },             { { c1LMF, c2LMF }, Kind::hertz, 500, 100 },
        { { c1HMF, c2HMF }, Kind::hertz, 9500, 500 },           { { c1LPF, c2LPF }, Kind::hertz, 7000, 7000 },
        { { c1LMLevel, c2LMLevel }, Kind::decibels, 12, -6 },   { { c1HMLevel, c2HMLevel }, Kind::decibels, 12, -6 },
        { { c1Pan, c2Pan }, Kind::pan, 200, -100 },             { { dynamics, dynamics }, Kind::share, 100, 0 },
        { { sampleRate, sampleRate }, Kind::readOut, 1, 0 }
    };

    kind = selectionItems (index) != nullptr ? Kind::selection : Kind::onOff; // mutes, bypasses, flags

    for (const auto& m : maps)
        if (m.indices[0] == index || m.indices[1] == index)
            kind = m.kind, scale = m.scale, offset = m.offset;
}

juce::String ReadableParameter::name() const
{
    const juce::String ours (table[(size_t) index].name);
    const auto channel = ours.startsWith ("c1") ? "Ch 1 " : ours.startsWith ("c2") ? "Ch 2 " : "";
    const auto part = ours.startsWith ("c1") || ours.startsWith ("c2") ? ours.substring (2) : ours;

    for (const auto& [suffix, words] : readableParts)
        if (part == suffix)
            return channel + juce::String (words);

    return ours;
}

int ReadableParameter::choiceCount() const noexcept
{
    if (const auto* items = selectionItems (index))
        return items->size();

    return isFlag (index) ? 2 : 0;
}

juce::StringArray ReadableParameter::choices() const
{
    if (const auto* items = selectionItems (index))
        return *items;

    return isFlag (index) ? juce::StringArray { "Off", "On" } : juce::StringArray {};
}

float ReadableParameter::normalised (float value) const noexcept
{
    if (kind == Kind::selection)
    {
        const auto position = selectionNumber (value) / 10 - 1;
        return position >= 0 && position < choiceCount() && selectionNumber (value) % 10 == 0
                   ? (float) position / (float) (choiceCount() - 1) : 0.0f;
    }

    if (kind == Kind::readOut)
        return (float) juce::jlimit (0.0, 1.0, (double) value / parameter::sampleRateFullScale);

    return value == value ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
}

float ReadableParameter::stored (float value) const noexcept
{
    const auto clamped = value == value ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;

    if (kind == Kind::selection)
        return selectionValue ((int) std::lround (clamped * (float) (choiceCount() - 1)));

    if (isFlag (index))
        return clamped >= 0.5f ? 1.0f : 0.0f;

    return clamped;
}

juce::String ReadableParameter::text (float value) const
{
    const auto engineering = scale * (double) value + offset;

    switch (kind)
    {
        case Kind::selection:
        {
            const auto position = selectionNumber (value) / 10 - 1;
            const auto valid = position >= 0 && position < choiceCount() && selectionNumber (value) % 10 == 0;
            return valid ? choices()[position] : juce::String ("None"); // only a VST2 project can store such a value
        }
        case Kind::gain:
            return value > 0.0f ? juce::String (20.0 * std::log10 (engineering), 1) + " dB" : juce::String ("-inf dB");
        case Kind::hertz:
            return engineering >= 1000.0 ? juce::String (engineering / 1000.0, 1) + " kHz"
                                         : juce::String (juce::roundToInt (engineering)) + " Hz";
        case Kind::decibels:
            return juce::String (engineering, 1) + " dB";
        case Kind::share:
            return juce::String (juce::roundToInt (engineering)) + " %";
        case Kind::pan:
        {
            const auto amount = juce::roundToInt (engineering);
            return amount == 0 ? juce::String ("C") : (amount < 0 ? "L " : "R ") + juce::String (std::abs (amount));
        }
        case Kind::readOut:
            return juce::String (juce::roundToInt (engineering)) + " Hz";
        case Kind::onOff:
            break;
    }

    return value <= 0.0f ? "Off" : value >= 1.0f ? "On" : juce::String (juce::roundToInt (100.0 * value)) + " %";
}

std::optional<float> ReadableParameter::storedForText (const juce::String& text) const
{
    const auto t = text.trim();
    const auto number = [&] (const juce::String& s) { return s.retainCharacters ("0123456789.-+eE").getDoubleValue(); };
    const auto fromEngineering = [&] (double e) { return (float) ((e - offset) / scale); };

    switch (kind)
    {
        case Kind::selection:
        {
            const auto position = choices().indexOf (t, true);
            return position >= 0 ? std::optional<float> (selectionValue (position)) : std::nullopt;
        }
        case Kind::gain:
            return t.startsWithIgnoreCase ("-inf") ? 0.0f : (float) std::pow (10.0, number (t) / 20.0);
        case Kind::hertz:
            return fromEngineering (number (t) * (t.containsIgnoreCase ("khz") ? 1000.0 : 1.0));
        case Kind::decibels:
        case Kind::share:
            return fromEngineering (number (t));
        case Kind::pan:
        {
            const auto amount = number (t.substring (1));
            return fromEngineering (t.startsWithIgnoreCase ("L") ? -amount : t.startsWithIgnoreCase ("R") ? amount : 0.0);
        }
        case Kind::readOut:
            return std::nullopt;
        case Kind::onOff:
            break;
    }

    if (t.equalsIgnoreCase ("On"))  return 1.0f;
    if (t.equalsIgnoreCase ("Off")) return 0.0f;
    return (float) (number (t) / 100.0);
}

} // namespace quillon
