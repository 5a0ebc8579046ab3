#pragma once

#include "ArtworkCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <vector>

namespace quillon
{

/** Decodes the window's fixed pictures (background, panels and the knobs' film strips,
    several megapixels together) into the image cache on a thread that runs only when a
    core is idle, so that making and opening the window never waits for them nor shares
    a core with them. Whatever the thread has not begun when the window first paints, the
    paint decodes itself. Holds them in the cache while it lives, so later paints never
    decode them again. */
class ArtworkWarmUp final : private juce::Thread
{
public:
    /** Starts decoding the pictures at the density the window is expected to draw at. */
    explicit ArtworkWarmUp (Density density);
    ~ArtworkWarmUp() override;

    /** Decodes on the calling thread every picture the thread has not begun. */
    void finish();

private:
    void run() override;

    /** Decodes the next picture nobody has begun; false once none is left. */
    bool decodeNext();

    std::vector<ImageBytes> pictures;
    std::vector<juce::Image> decoded; // one slot per picture, written by whichever thread took it
    std::atomic<size_t> next { 0 };
};

} // namespace quillon
