#pragma once

#include "ExternalResponse.h"

#include <array>
#include <memory>
#include <optional>

/** The copy of an external response that a project or preset carries: a child element
    of "QUILLONSETTINGS" per channel playing an external response,

        <CARRIEDRESPONSE channel="1" name="My Cab.wav" sampleRate="48000" checksum="…" samples="…"/>

    with the samples as base64 of little-endian 32-bit floats and their CRC-32 as eight
    hexadecimal digits. The settings' attributes are not touched, so a reader that looks
    only at them reads the document as before. */
namespace quillon::carriedResponse
{

inline constexpr const char* tag = "CARRIEDRESPONSE";

/** The most samples a copy may hold: what the loader reads of a file at 384 kHz. */
inline constexpr size_t maxSamples = 8917;

using PerChannel = std::array<std::optional<ExternalResponse>, 2>;

/** The child element for a channel (1 or 2). */
std::unique_ptr<juce::XmlElement> toXml (const ExternalResponse& response, int channel);

/** The copies a settings element carries, by channel. Nothing when any copy is broken:
    malformed, a second one for a channel, more samples than the loader would read at
    its rate or at 384 kHz, a sample that is no finite number, only silence, or a
    checksum that does not match. A broken copy refuses the whole document. */
std::optional<PerChannel> fromXml (const juce::XmlElement& settings);

} // namespace quillon::carriedResponse
