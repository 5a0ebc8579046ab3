#include "SelectionItems.h"

#include "Parameters.h"
#include "ResponseNames.h"

namespace quillon
{

const SelectionItems* SelectionItems::of (int index)
{
    static const SelectionItems cabinets { "cabinet", cabinetNames() }, microphones { "microphone", microphoneNames() },
                                positions { "position", micPositionNames() }, distances { "distance", micDistanceNames() };

    using namespace parameter;
    switch (index)
    {
        case c1Cabinet: case c2Cabinet:         return &cabinets;
        case c1Microphone: case c2Microphone:   return &microphones;
        case c1MicPos: case c2MicPos:           return &positions;
        case c1MicDistance: case c2MicDistance: return &distances;
        default:                                return nullptr;
    }
}

juce::String SelectionItems::nameFor (float value) const
{
    const auto number = selectionNumber (value);
    return number > 0 && number % 10 == 0 ? names[number / 10 - 1] : juce::String();
}

juce::String SelectionItems::valueRange() const
{
    return juce::String (selectionValue (0), 2) + " to " + juce::String (selectionValue (names.size() - 1), 2);
}

} // namespace quillon
