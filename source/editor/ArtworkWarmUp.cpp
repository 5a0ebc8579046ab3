#include "ArtworkWarmUp.h"

#include "TwinImages.h"

namespace quillon
{

ArtworkWarmUp::ArtworkWarmUp (Density density)
    : juce::Thread ("Quillon artwork")
{
    for (const auto& info : uiImages())
        pictures.push_back (uiImage (info.image, density));

    decoded.resize (pictures.size());
    startThread (Priority::background);
}

ArtworkWarmUp::~ArtworkWarmUp()
{
    stopThread (-1);
}

void ArtworkWarmUp::finish()
{
    while (decodeNext()) {}
}

void ArtworkWarmUp::run()
{
    while (! threadShouldExit() && decodeNext()) {}
}

bool ArtworkWarmUp::decodeNext()
{
    const auto taken = next.fetch_add (1);

    if (taken >= pictures.size())
        return false;

    decoded[taken] = decode (pictures[taken]);
    return true;
}

} // namespace quillon
