#include "Buffer.h"
#include "Settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace qordsp
{

BufferChannelInternal::BufferChannelInternal (int32_t size)
    : data (size > 0 ? new float[(std::size_t) size] : nullptr),
      length (std::max (size, 0))
{
}

BufferChannelInternal::~BufferChannelInternal()
{
    delete[] data;
}

BufferChannelInternal* BufferChannelInternal::fromData (int32_t size, int32_t count, const float* source)
{
    auto* channel = new BufferChannelInternal (size);
    const auto copied = std::clamp (count, 0, channel->length);
    std::copy_n (source, copied, channel->data);
    std::fill (channel->data + copied, channel->data + channel->length, 0.0f);
    return channel;
}

//==============================================================================
void Buffer::adoptChannels (int32_t numChannels, int32_t frames)
{
    channelCount = std::max (numChannels, 0);
    frameCount = std::max (frames, 0);
    channels.reset (new BufferChannelInternal*[(std::size_t) channelCount] {});
}

void Buffer::releaseChannels() noexcept
{
    for (int32_t c = 0; c < channelCount; ++c)
        channels[(std::size_t) c]->release();

    channels.reset();
    channelCount = 0;
    frameCount = 0;
}

Buffer::Buffer (int32_t numChannels, int32_t frames, bool zero)
{
    adoptChannels (numChannels, frames);

    for (int32_t c = 0; c < channelCount; ++c)
    {
        auto* channel = new BufferChannelInternal (frameCount);

        if (zero)
            std::fill_n (channel->samples(), frameCount, 0.0f);

        channels[(std::size_t) c] = channel;
    }
}

Buffer::Buffer (double value) : Buffer (1, 1, false)
{
    channel (0)[0] = (float) value;
}

Buffer::Buffer (int32_t n, const float* data)
{
    adoptChannels (1, n);
    channels[0] = BufferChannelInternal::fromData (frameCount, frameCount, data);
}

Buffer Buffer::ramp (double a, double b)
{
    Buffer result (1, 512, false);
    const auto step = (b - a) / 511.0;
    auto value = a;

    for (int32_t j = 0; j < 512; ++j, value += step)
        result.channel (0)[j] = (float) value;

    return result;
}

Buffer::Buffer (const Buffer& other)
{
    adoptChannels (other.channelCount, other.frameCount);

    for (int32_t c = 0; c < channelCount; ++c)
    {
        channels[(std::size_t) c] = other.channels[(std::size_t) c];
        channels[(std::size_t) c]->retain();
    }
}

Buffer::Buffer (Buffer&& other) noexcept
    : channelCount (std::exchange (other.channelCount, 0)),
      frameCount (std::exchange (other.frameCount, 0)),
      channels (std::move (other.channels))
{
}

Buffer& Buffer::operator= (const Buffer& other)
{
    if (this != &other)
        *this = Buffer (other);

    return *this;
}

Buffer& Buffer::operator= (Buffer&& other) noexcept
{
    if (this != &other)
    {
        releaseChannels();
        channelCount = std::exchange (other.channelCount, 0);
        frameCount = std::exchange (other.frameCount, 0);
        channels = std::move (other.channels);
    }

    return *this;
}

Buffer::~Buffer()
{
    releaseChannels();
}

//==============================================================================
template <typename Operation>
Buffer Buffer::map (Operation op) const
{
    Buffer result (channelCount, frameCount, false);

    for (int32_t c = 0; c < channelCount; ++c)
        std::transform (channel (c), channel (c) + frameCount, result.channel (c), op);

    return result;
}

Buffer Buffer::sin() const { return map ([] (float x) { return std::sin (x); }); }
Buffer Buffer::cos() const { return map ([] (float x) { return std::cos (x); }); }

float Buffer::sampleForCombination (int32_t c, int32_t frame) const noexcept
{
    if (channelCount == 0)
        return 0.0f;

    const auto* s = channels[(std::size_t) (c % channelCount)]->samples();

    if (channelCount == 1 && frameCount == 1)
        return s[0];

    return frame < frameCount ? s[frame] : 0.0f;
}

template <typename Operation>
Buffer Buffer::combine (const Buffer& a, const Buffer& b, Operation op)
{
    Buffer result (std::max (a.channelCount, b.channelCount), std::max (a.frameCount, b.frameCount), false);

    for (int32_t c = 0; c < result.channelCount; ++c)
        for (int32_t j = 0; j < result.frameCount; ++j)
            result.channel (c)[j] = op (a.sampleForCombination (c, j), b.sampleForCombination (c, j));

    return result;
}

Buffer operator- (const Buffer& a, const Buffer& b)
{
    return Buffer::combine (a, b, [] (float x, float y) { return x - y; });
}

Buffer operator* (const Buffer& a, const Buffer& b)
{
    return Buffer::combine (a, b, [] (float x, float y) { return x * y; });
}

Buffer concatenate (const Buffer& a, const Buffer& b)
{
    Buffer result;
    result.adoptChannels (a.channelCount + b.channelCount, std::max (a.frameCount, b.frameCount));

    auto take = [&result] (const Buffer& source, int32_t firstSlot)
    {
        for (int32_t c = 0; c < source.channelCount; ++c)
        {
            auto* channel = source.channels[(std::size_t) c];

            if (source.frameCount == result.frameCount)
                channel->retain();
            else
                channel = BufferChannelInternal::fromData (result.frameCount, source.frameCount, channel->samples());

            result.channels[(std::size_t) (firstSlot + c)] = channel;
        }
    };

    take (a, 0);
    take (b, a.channelCount);
    return result;
}

//==============================================================================
float Buffer::read (int32_t c, double x) const noexcept
{
    if (c < 0 || c >= channelCount || frameCount == 0)
        return 0.0f;

    if (! (x > 0.0))
        x = 0.0;
    else if (x > 1.0)
        x = 1.0;

    const auto* s = channels[(std::size_t) c]->samples();
    const auto a = (float) ((double) (frameCount - 1) * x);
    const auto i = (int32_t) a;
    const auto f = a - (float) i;
    const auto j = i + 1 < frameCount ? i + 1 : 0;
    return (1.0f - f) * s[i] + f * s[j];
}

Buffer Buffer::resize (int32_t m) const
{
    if (frameCount == 0 || frameCount == m)
        return *this;

    Buffer result (channelCount, m, false);
    const auto factor = 1.0 / (double) (m - 1);

    for (int32_t c = 0; c < channelCount; ++c)
        for (int32_t j = 0; j < result.frameCount; ++j)
            result.channel (c)[j] = read (c, (double) j * factor);

    return result;
}

Buffer Buffer::resample (double a, double b) const
{
    if (b == 0.0)
        b = settings().sampleRate();

    if (a == b)
        return *this;

    const auto frames = b / a * (double) frameCount;

    // A rate of zero or less, or a length no buffer can hold, has no meaningful result.
    if (! (frames >= 0.0 && frames <= (double) std::numeric_limits<int32_t>::max()))
        return {};

    return resize ((int32_t) frames);
}

} // namespace qordsp
