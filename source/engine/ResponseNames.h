#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace quillon
{

/** The four lists a built-in response is chosen from. Item number n is ten times
    the item's 1-based position, and a selection parameter carries position / 100. */
juce::String cabinetName (int number);
juce::String microphoneName (int number);
juce::String micPositionName (int number);
juce::String micDistanceName (int number);

const juce::StringArray& cabinetNames();
const juce::StringArray& microphoneNames();
const juce::StringArray& micPositionNames();
const juce::StringArray& micDistanceNames();

/** The items a selection parameter (either channel's cabinet, microphone, position or
    distance) picks from, or nullptr for any other parameter. */
const juce::StringArray* selectionItems (int parameterIndex) noexcept;

/** The item number a selection parameter value stands for: trunc (v × 1000) in single precision. */
int selectionNumber (float value) noexcept;

/** The parameter value that selects the item at a 0-based position: the float nearest to (position + 1) / 100. */
float selectionValue (int position) noexcept;

/** One channel's choice of built-in response. */
struct ResponseSelection
{
    std::array<int, 4> numbers {};    // cabinet, microphone, position, distance
    std::array<juce::String, 4> parts;
    juce::String name;                // the parts joined by single spaces

    static ResponseSelection fromParameters (float cabinet, float microphone, float position, float distance);
};

} // namespace quillon
