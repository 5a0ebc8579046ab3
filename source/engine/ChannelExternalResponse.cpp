#include "ChannelExternalResponse.h"

#include "IRLoader.h"

namespace quillon
{

void ChannelExternalResponse::adopt (std::optional<ExternalResponse> carried)
{
    samples = std::move (carried);
    fromFile = false;
}

void ChannelExternalResponse::refresh (const juce::File& file)
{
    auto read = IRLoader::readFile (file);
    fromFile = read.has_value();

    if (read)
        samples = std::move (read);
}

ChannelExternalResponse::Source ChannelExternalResponse::source() const noexcept
{
    if (! samples)
        return Source::none;

    return fromFile ? Source::file : Source::carriedCopy;
}

} // namespace quillon
