#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillon
{

/** What the window shows of a channel under its controls. */
struct ChannelArtwork
{
    bool playsExternalResponse;       // then neither photograph nor overlay is shown
    juce::String selectorTexts[4];    // cabinet, microphone, position, distance; empty while unselected
};

/** Paints the window under its controls: background, equaliser panels, each
    channel's cabinet photograph with its microphone overlay, and the version. */
void paintEditorSurface (juce::Graphics& g, const ChannelArtwork& channel1, const ChannelArtwork& channel2);

} // namespace quillon
