#pragma once

#include "ArtworkCatalogue.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillon
{

/** Decodes the window's fixed pictures (background, panels and the knobs' film strips,
    several megapixels together) into the image cache on a thread that runs only when a
    core is idle, so that making and opening the window never waits for them nor shares
    a core with them. Whatever the thread has not begun when the window first paints, the
    paint decodes itself. Holds them in the cache while it lives, so later paints never
    decode them again.

    Its end does not wait for the picture the thread is decoding: a VST2 host's first
    request for the window's size builds a window and deletes it at once, and on a busy
    machine that wait made opening slow. The thread finishes the picture on its own; the
    library's shutdown (when its last instance goes) waits for any thread still at one. */
class ArtworkWarmUp final
{
public:
    /** Starts decoding the pictures at the density the window is expected to draw at. */
    explicit ArtworkWarmUp (Density density);

    /** Starts decoding the given pictures with decode. */
    ArtworkWarmUp (std::vector<ImageBytes> pictures, std::function<juce::Image (ImageBytes)> decode);

    ~ArtworkWarmUp();

    ArtworkWarmUp (const ArtworkWarmUp&) = delete;
    ArtworkWarmUp& operator= (const ArtworkWarmUp&) = delete;

    /** Decodes on the calling thread every picture the thread has not begun. */
    void finish();

    /** How many warm-ups that have ended still have a thread finishing its picture. */
    static int endedStillDecoding();

private:
    class Decoder;
    std::unique_ptr<Decoder> decoder;
};

} // namespace quillon
