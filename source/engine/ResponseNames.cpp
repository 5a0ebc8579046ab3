#include "ResponseNames.h"

#include "Parameters.h"

namespace quillon
{

namespace
{
    juce::String nameAt (const juce::StringArray& names, int number)
    {
        if (number <= 0 || number % 10 != 0)
            return {};

        return names[number / 10 - 1]; // empty past the end
    }
}

const juce::StringArray& cabinetNames()
{
    static const juce::StringArray names { "1960", "Angora", "Eagle", "Excel", "Green", "Igor", "Ogre", "Oversize",
                                           "Sterling", "Tangerine", "Damien", "Genzie", "Blackface", "Chordal", "Dazed",
                                           "Top Boost", "Tweed", "Zodiac", "Manatee", "Motown" };
    return names;
}

const juce::StringArray& microphoneNames()
{
    static const juce::StringArray names { "121", "409", "421", "545", "57", "i5", "Reference", "U87" };
    return names;
}

const juce::StringArray& micPositionNames()
{
    static const juce::StringArray names { "On Axis", "Off Axis" };
    return names;
}

const juce::StringArray& micDistanceNames()
{
    static const juce::StringArray names { "Close", "Mid", "Far" };
    return names;
}

juce::String cabinetName (int number)     { return nameAt (cabinetNames(), number); }
juce::String microphoneName (int number)  { return nameAt (microphoneNames(), number); }
juce::String micPositionName (int number) { return nameAt (micPositionNames(), number); }
juce::String micDistanceName (int number) { return nameAt (micDistanceNames(), number); }

const juce::StringArray* selectionItems (int parameterIndex) noexcept
{
    using namespace parameter;

    switch (parameterIndex)
    {
        case c1Cabinet:     case c2Cabinet:     return &cabinetNames();
        case c1Microphone:  case c2Microphone:  return &microphoneNames();
        case c1MicPos:      case c2MicPos:      return &micPositionNames();
        case c1MicDistance: case c2MicDistance: return &micDistanceNames();
        default:                                return nullptr;
    }
}

int selectionNumber (float value) noexcept
{
    const float scaled = value * 1000.0f;

    // Stored values are unclamped; one that no int can hold selects nothing.
    if (! (scaled > -2147483648.0f && scaled < 2147483648.0f))
        return 0;

    return (int) scaled;
}

float selectionValue (int position) noexcept
{
    return (float) ((double) (position + 1) / 100.0);
}

ResponseSelection ResponseSelection::fromParameters (float cabinet, float microphone, float position, float distance)
{
    ResponseSelection s;
    s.numbers = { selectionNumber (cabinet), selectionNumber (microphone), selectionNumber (position), selectionNumber (distance) };
    s.parts = { cabinetName (s.numbers[0]), microphoneName (s.numbers[1]), micPositionName (s.numbers[2]), micDistanceName (s.numbers[3]) };
    s.name = s.parts[0] + " " + s.parts[1] + " " + s.parts[2] + " " + s.parts[3];
    return s;
}

} // namespace quillon
