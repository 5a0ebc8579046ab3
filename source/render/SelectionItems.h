#pragma once

#include <juce_core/juce_core.h>

namespace quillon
{

/** The list a selection parameter (cabinet, microphone, position or distance of
    either channel) picks from. */
struct SelectionItems
{
    const char* kind; // "cabinet", "microphone", "position", "distance"
    const juce::StringArray& names;

    /** The list for a parameter index, or nullptr for a parameter that is no selection. */
    static const SelectionItems* of (int index);

    /** The item a value selects, or empty when it selects none (0.5, 0.015, 7). */
    juce::String nameFor (float value) const;

    /** "0.01 to 0.20": the values that select an item. */
    juce::String valueRange() const;
};

} // namespace quillon
