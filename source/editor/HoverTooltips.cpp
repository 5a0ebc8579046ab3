#include "HoverTooltips.h"

namespace quillon
{

HoverTooltips::HoverTooltips (juce::Component& watched) : window (watched)
{
    window.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    window.removeMouseListener (this);
}

void HoverTooltips::follow()
{
    // An exit is told after the pointer has moved on, so this asks where it is now.
    if (! window.isMouseOver (true))
        tips.reset();
    else if (tips == nullptr)
        tips = std::make_unique<juce::TooltipWindow>();
}

} // namespace quillon
