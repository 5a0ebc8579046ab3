#pragma once

#include "ExternalResponse.h"

#include <optional>

namespace quillon
{

/** The external response a channel plays: read from its file whenever the file reads
    as a response, otherwise the copy a project or preset carried (or what was read
    before the file went missing). Saving keeps it, so a project moved to a computer
    without the file plays the same sound there. */
class ChannelExternalResponse
{
public:
    enum class Source
    {
        none,       // nothing to play: the file is missing and nothing was carried
        file,       // read from the channel's file
        carriedCopy // the file is missing or unreadable; the carried samples play
    };

    /** Forgets what the channel had and takes a restored state's or a preset's copy. */
    void adopt (std::optional<ExternalResponse> carried);

    /** Reads the file again; when it gives no response, what the channel has stays. */
    void refresh (const juce::File& file);

    const std::optional<ExternalResponse>& response() const noexcept { return samples; }
    Source source() const noexcept;

private:
    std::optional<ExternalResponse> samples;
    bool fromFile = false;
};

} // namespace quillon
