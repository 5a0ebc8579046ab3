#include "CarriedResponse.h"

#include "IRLoader.h"
#include "SavedState.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quillon::carriedResponse
{

namespace
{
    juce::uint32 crc32 (const void* data, size_t size) noexcept
    {
        juce::uint32 crc = 0xffffffffu;

        for (size_t i = 0; i < size; ++i)
        {
            crc ^= static_cast<const juce::uint8*> (data)[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }

        return ~crc;
    }

    juce::MemoryBlock littleEndianBytes (const std::vector<float>& samples)
    {
        juce::MemoryBlock bytes (samples.size() * 4);

        for (size_t i = 0; i < samples.size(); ++i)
        {
            juce::uint32 bits;
            std::memcpy (&bits, &samples[i], 4);
            for (size_t b = 0; b < 4; ++b)
                bytes[i * 4 + b] = (char) (bits >> (8 * b));
        }

        return bytes;
    }

    juce::String checksumText (const juce::MemoryBlock& bytes)
    {
        return juce::String::toHexString ((juce::int64) crc32 (bytes.getData(), bytes.getSize())).paddedLeft ('0', 8);
    }

    /** A rate exactly as written: a plain decimal number, nothing before or after it. */
    std::optional<double> readRate (const juce::String& text)
    {
        const auto utf8 = text.toStdString();
        double rate = 0.0;
        const auto [end, error] = std::from_chars (utf8.data(), utf8.data() + utf8.size(), rate);

        if (error != std::errc() || end != utf8.data() + utf8.size() || ! std::isfinite (rate) || ! (rate > 0.0))
            return std::nullopt;

        return rate;
    }

    /** Base64 exactly as we write it: decoded and written again, it gives the same text. */
    std::optional<juce::MemoryBlock> readBase64 (const juce::String& text)
    {
        if ((size_t) text.length() > (maxSamples * 4 + 2) / 3 * 4)
            return std::nullopt;

        juce::MemoryOutputStream decoded;

        if (! juce::Base64::convertFromBase64 (decoded, text) || juce::Base64::toBase64 (decoded.getData(), decoded.getDataSize()) != text)
            return std::nullopt;

        return decoded.getMemoryBlock();
    }

    std::optional<ExternalResponse> readCopy (const juce::XmlElement& e)
    {
        const auto* name = savedState::findAttribute (e, "name");
        const auto* rateText = savedState::findAttribute (e, "sampleRate");
        const auto* checksum = savedState::findAttribute (e, "checksum");
        const auto* samplesText = savedState::findAttribute (e, "samples");

        if (name == nullptr || rateText == nullptr || checksum == nullptr || samplesText == nullptr)
            return std::nullopt;

        const auto rate = readRate (*rateText);
        const auto bytes = readBase64 (*samplesText);

        if (! rate || ! bytes || bytes->getSize() % 4 != 0 || checksumText (*bytes) != *checksum)
            return std::nullopt;

        const auto count = bytes->getSize() / 4;

        if (count == 0 || count > maxSamples || (double) count != IRLoader::samplesRead (*rate))
            return std::nullopt;

        std::vector<float> samples (count);
        for (size_t i = 0; i < count; ++i)
        {
            const auto bits = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (bytes->getData(), i * 4));
            std::memcpy (&samples[i], &bits, 4);
        }

        const auto finite = std::all_of (samples.begin(), samples.end(), [] (float v) { return std::isfinite (v); });
        const auto sounds = std::any_of (samples.begin(), samples.end(), [] (float v) { return v != 0.0f; });

        if (! finite || ! sounds)
            return std::nullopt;

        return ExternalResponse { std::move (samples), *rate, *name };
    }
}

std::unique_ptr<juce::XmlElement> toXml (const ExternalResponse& response, int channel)
{
    const auto bytes = littleEndianBytes (response.samples);
    auto e = std::make_unique<juce::XmlElement> (tag);
    e->setAttribute ("channel", channel);
    e->setAttribute ("name", response.fileName);
    e->setAttribute ("sampleRate", savedState::formatNumber (response.sampleRate));
    e->setAttribute ("checksum", checksumText (bytes));
    e->setAttribute ("samples", juce::Base64::toBase64 (bytes.getData(), bytes.getSize()));
    return e;
}

std::optional<PerChannel> fromXml (const juce::XmlElement& settings)
{
    PerChannel copies;

    for (const auto* child : settings.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase (tag))
            continue;

        const auto* channelText = savedState::findAttribute (*child, "channel");
        const auto channel = channelText == nullptr ? 0 : *channelText == "1" ? 1 : *channelText == "2" ? 2 : 0;

        if (channel == 0 || copies[(size_t) channel - 1].has_value())
            return std::nullopt;

        copies[(size_t) channel - 1] = readCopy (*child);

        if (! copies[(size_t) channel - 1])
            return std::nullopt;
    }

    return copies;
}

} // namespace quillon::carriedResponse
