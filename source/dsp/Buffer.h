#pragma once

#include "SmartPointer.h"

#include <cstdint>
#include <memory>

namespace qordsp
{

/** One counted channel of samples; its samples never move. */
class BufferChannelInternal : public SmartPointer
{
public:
    /** size samples, uninitialised. */
    explicit BufferChannelInternal (int32_t size);
    ~BufferChannelInternal() override;

    /** A channel of size samples holding the first min (count, size) values of data, then zeros. */
    static BufferChannelInternal* fromData (int32_t size, int32_t count, const float* data);

    float* samples() noexcept             { return data; }
    const float* samples() const noexcept { return data; }
    int32_t size() const noexcept         { return length; }

private:
    float* data;
    int32_t length;
};

/** A multi-channel block of samples outside the graph. Copies share the channels. */
class Buffer
{
public:
    Buffer() = default;
    Buffer (int32_t channels, int32_t frames, bool zero);
    explicit Buffer (double value);
    Buffer (int32_t n, const float* data);

    /** 512 frames from a to b, accumulated in double precision. */
    static Buffer ramp (double a, double b);

    Buffer (const Buffer& other);
    Buffer (Buffer&& other) noexcept;
    Buffer& operator= (const Buffer& other);
    Buffer& operator= (Buffer&& other) noexcept;
    ~Buffer();

    int32_t numChannels() const noexcept { return channelCount; }
    int32_t numFrames() const noexcept   { return frameCount; }
    float* channel (int32_t c) noexcept             { return channels[(std::size_t) c]->samples(); }
    const float* channel (int32_t c) const noexcept { return channels[(std::size_t) c]->samples(); }
    bool sharesChannel (int32_t c, const Buffer& other, int32_t otherChannel) const noexcept
    {
        return channels[(std::size_t) c] == other.channels[(std::size_t) otherChannel];
    }

    Buffer sin() const;
    Buffer cos() const;

    /** The value at relative position x (0 to 1, clamped) of channel c by linear
        interpolation; 0 for a channel outside the buffer. */
    float read (int32_t c, double x) const noexcept;

    /** Stretched or shrunk to m frames by interpolation; first and last frames kept. */
    Buffer resize (int32_t m) const;

    /** Converted from rate a to rate b (0 means the library's sample rate) by resize. */
    Buffer resample (double a, double b) const;

    friend Buffer concatenate (const Buffer& a, const Buffer& b);
    friend Buffer operator- (const Buffer& a, const Buffer& b);
    friend Buffer operator* (const Buffer& a, const Buffer& b);

private:
    void adoptChannels (int32_t channels, int32_t frames);
    void releaseChannels() noexcept;
    float sampleForCombination (int32_t c, int32_t frame) const noexcept;
    template <typename Operation> Buffer map (Operation op) const;
    template <typename Operation> static Buffer combine (const Buffer& a, const Buffer& b, Operation op);

    int32_t channelCount = 0;
    int32_t frameCount = 0;
    std::unique_ptr<BufferChannelInternal*[]> channels;
};

} // namespace qordsp
