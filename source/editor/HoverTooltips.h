#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quillon
{

/** Shows the tooltips of a window's controls through a tooltip window that lives only
    while the pointer is over the window: a tooltip window polls the pointer about
    eighteen times a second for as long as it lives, hovered or not. */
class HoverTooltips final : private juce::MouseListener
{
public:
    explicit HoverTooltips (juce::Component& window);
    ~HoverTooltips() override;

private:
    void mouseEnter (const juce::MouseEvent&) override { follow(); }
    void mouseExit (const juce::MouseEvent&) override { follow(); }
    void follow();

    juce::Component& window;
    std::unique_ptr<juce::TooltipWindow> tips;

    JUCE_DECLARE_NON_COPYABLE (HoverTooltips)
};

} // namespace quillon
