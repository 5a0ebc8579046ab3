#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quillon
{

/** How VST3, LV2 and Standalone hosts show a parameter: a readable name, selections as
    stepped choices of their items, toggles as Off / On, and values in their units
    ("80 Hz", "2.5 kHz", "-3.0 dB", "-inf dB", "L 40", "C"). Hosts move a value between
    0 and 1 (`normalised`); the processor keeps its own stored value, so saved states do
    not depend on the format. VST2 hosts see the stored values themselves. */
class ReadableParameter
{
public:
    explicit ReadableParameter (int index);

    juce::String name() const;

    /** The number of choices of a stepped parameter, 0 for a continuous one. */
    int choiceCount() const noexcept;
    juce::StringArray choices() const;

    /** Every host value names a valid choice; a stored value that names none reads as 0. */
    float normalised (float stored) const noexcept;
    float stored (float normalised) const noexcept;

    juce::String text (float stored) const;

    /** The stored value a text stands for, as text () writes it (units optional). */
    std::optional<float> storedForText (const juce::String& text) const;

private:
    enum class Kind { gain, selection, hertz, decibels, share, onOff, pan, readOut };

    const int index;
    Kind kind;
    double scale = 1.0, offset = 0.0; // engineering value = scale × stored + offset
};

} // namespace quillon
