#include "ControlLayout.h"

#include "ResponseNames.h"

namespace quillon::layout
{

const juce::StringArray& itemTexts (List list)
{
    switch (list)
    {
        case List::cabinet:    return cabinetNames();
        case List::microphone: return microphoneNames();
        case List::position:   return micPositionNames();
        case List::distance:   return micDistanceNames();
    }

    return cabinetNames();
}

std::span<const Heading> headings (List list)
{
    static constexpr Heading cabinetHeadings[] {
        { 0, "4x12 Cabinets" }, { 10, "2x12 Cabinets" }, { 12, "Vintage Combos" }, { 18, "Bass Cabinets" }
    };
    static constexpr Heading microphoneHeadings[] {
        { 0, "Dynamic Microphones" }, { 6, "Condenser Microphones" }
    };

    switch (list)
    {
        case List::cabinet:    return cabinetHeadings;
        case List::microphone: return microphoneHeadings;
        case List::position:
        case List::distance:   break;
    }

    return {};
}

} // namespace quillon::layout
