/*
 * Unit tests for Buffer, whose copies share channel storage. They cover resampling by rate ratio,
 * reads at a normalised position, evenly spaced resizing, broadcasting difference and product,
 * concatenation, construction and copying. Two helpers turn nested vectors into a Buffer and turn
 * one channel back into a vector, so each expectation compares whole channels. sharesChannel
 * checks where a result reuses a source's channel instead of copying it.
 */
#include "Buffer.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace qordsp;

namespace
{
    // The frame count comes from the first inner vector, so data must be non-empty and no inner
    // vector may be longer than the first.
    Buffer channels (std::vector<std::vector<float>> data)
    {
        Buffer b ((int32_t) data.size(), (int32_t) data[0].size(), false);
        for (size_t c = 0; c < data.size(); ++c)
            std::copy (data[c].begin(), data[c].end(), b.channel ((int32_t) c));
        return b;
    }

    std::vector<float> channelOf (const Buffer& b, int32_t c)
    {
        // Copying out exactly numFrames samples makes vector equality check the length and every
        // sample together.
        return { b.channel (c), b.channel (c) + b.numFrames() };
    }
}

TEST (Buffer, ResamplingAResponseKeepsItsEndsAndTruncatesItsLength)
{
    std::vector<float> response (1024);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = std::sin ((float) i * 0.1f);
    const Buffer source (1024, response.data());

    struct Case { double from, to; int32_t frames; };
    // Frame counts scale by to / from and truncate. 1024 × 48000 / 44100 ≈ 1114.6 gives 1114, 1024
    // × 96000 / 44100 ≈ 2229.1 gives 2229, and 1024 × 22050 / 44100 is exactly 512.
    for (auto c : { Case { 44100, 48000, 1114 }, Case { 44100, 96000, 2229 }, Case { 44100, 22050, 512 } })
    {
        const auto r = source.resample (c.from, c.to);
        ASSERT_EQ (r.numFrames(), c.frames);
        EXPECT_EQ (r.channel (0)[0], response[0]);
        EXPECT_EQ (r.channel (0)[c.frames - 1], response[1023]);
    }

    const auto same = source.resample (44100, 44100);
    EXPECT_TRUE (same.sharesChannel (0, source, 0));

    // A target rate of 0 means the library's current rate.
    Settings context;
    context.setSampleRate (88200);
    const SettingsScope scope (context);
    // 88200 is in force through the scope, so 1024 × 88200 / 44100 = 2048 frames.
    EXPECT_EQ (source.resample (44100, 0).numFrames(), 2048);

    // A source rate that is not positive has no meaningful result.
    EXPECT_EQ (source.resample (0, 48000).numFrames(), 0);
    EXPECT_EQ (source.resample (-44100, 48000).numFrames(), 0);
}

TEST (Buffer, ReadInterpolatesAndClamps)
{
    const auto b = channels ({ { 1.0f, 2.0f, 4.0f } });

    // Position 0 is the first frame and 1 is the last. Over three frames 0.75 lands at frame 1.5,
    // halfway between 2 and 4, giving 3. Positions past either end clamp, NaN reads frame 0, and a
    // channel index outside the buffer reads 0.
    EXPECT_EQ (b.read (0, 1.0), 4.0f);
    EXPECT_EQ (b.read (0, 0.5), 2.0f);
    EXPECT_EQ (b.read (0, 0.75), 3.0f);
    EXPECT_EQ (b.read (0, 7.0), 4.0f);
    EXPECT_EQ (b.read (0, -1.0), 1.0f);
    EXPECT_EQ (b.read (0, std::nan ("")), 1.0f);
    EXPECT_EQ (b.read (1, 0.5), 0.0f);
    EXPECT_EQ (b.read (-1, 0.5), 0.0f);
}

TEST (Buffer, ResizeSamplesTheSourceEvenlyIncludingBothEnds)
{
    const auto b = channels ({ { 0.0f, 10.0f, 20.0f, 30.0f, 40.0f } });

    // Output frame j sits at position j / (n − 1). Three frames land on source frames 0, 2 and 4.
    // Nine frames step half a source frame, interpolating 5, 15, 25 and 35 between them.
    EXPECT_EQ (channelOf (b.resize (3), 0), (std::vector<float> { 0.0f, 20.0f, 40.0f }));
    EXPECT_EQ (channelOf (b.resize (9), 0), (std::vector<float> { 0, 5, 10, 15, 20, 25, 30, 35, 40 }));
    EXPECT_EQ (channelOf (b.resize (1), 0), (std::vector<float> { 0.0f })); // position NaN reads 0
    EXPECT_TRUE (b.resize (5).sharesChannel (0, b, 0));
    EXPECT_EQ (Buffer (2, 0, true).resize (10).numFrames(), 0);
}

TEST (Buffer, DifferenceAndProductBroadcast)
{
    // two acts as 2 at every frame, unlike shortMono below, whose missing frames count as zero.
    const Buffer two (2.0);
    const auto stereo = channels ({ { 1, 2, 3 }, { 4, 5, 6 } });

    const auto d = two - stereo;
    ASSERT_EQ (d.numChannels(), 2);
    EXPECT_EQ (channelOf (d, 0), (std::vector<float> { 1, 0, -1 }));
    EXPECT_EQ (channelOf (d, 1), (std::vector<float> { -2, -3, -4 }));

    // The longer operand's extra frames meet zeros; a one-channel operand serves every channel.
    const auto shortMono = channels ({ { 10, 20 } });
    // Channel 1 gives {4, 5, 6} − {10, 20, 0} = {−6, −15, 6}, and the result keeps the longer
    // operand's three frames.
    EXPECT_EQ (channelOf (stereo - shortMono, 1), (std::vector<float> { -6, -15, 6 }));
    EXPECT_EQ (channelOf (shortMono - stereo, 0), (std::vector<float> { 9, 18, -3 }));
    EXPECT_EQ (channelOf (stereo * shortMono, 1), (std::vector<float> { 40, 100, 0 }));
    EXPECT_EQ (channelOf (two * stereo, 1), (std::vector<float> { 8, 10, 12 }));
}

TEST (Buffer, ConcatenationSharesTheLongerChannelsAndPadsTheShorter)
{
    const auto longer = channels ({ { 1, 2, 3 } });
    const auto shorter = channels ({ { 7 }, { 8 } });

    // The result takes the longest frame count. Channels already that long are shared, and shorter
    // ones are copied and zero-padded, so channel 2 is {8, 0, 0}.
    const auto joined = concatenate (longer, shorter);
    ASSERT_EQ (joined.numChannels(), 3);
    ASSERT_EQ (joined.numFrames(), 3);
    EXPECT_TRUE (joined.sharesChannel (0, longer, 0));
    EXPECT_FALSE (joined.sharesChannel (1, shorter, 0));
    EXPECT_EQ (channelOf (joined, 2), (std::vector<float> { 8, 0, 0 }));

    const auto equal = concatenate (longer, longer);
    EXPECT_TRUE (equal.sharesChannel (1, longer, 0));
}

TEST (Buffer, ConstructionFromValuesRampsAndData)
{
    // With no length given the ramp has 512 frames stepping by 2 / 511, meeting −1 and 1 at its
    // ends.
    const auto r = Buffer::ramp (-1.0, 1.0);
    ASSERT_EQ (r.numFrames(), 512);
    double expected = -1.0;
    for (int32_t j = 0; j < 512; ++j, expected += 2.0 / 511.0)
        ASSERT_EQ (r.channel (0)[j], (float) expected);

    const float data[] = { 1, 2, 3 };
    // Length 5 from 3 samples pads with zeros, and length 2 keeps only the first two. The test
    // releases each raw channel it creates.
    BufferChannelInternal* padded = BufferChannelInternal::fromData (5, 3, data);
    EXPECT_EQ (std::vector<float> (padded->samples(), padded->samples() + 5), (std::vector<float> { 1, 2, 3, 0, 0 }));
    padded->release();
    BufferChannelInternal* cut = BufferChannelInternal::fromData (2, 3, data);
    EXPECT_EQ (cut->samples()[1], 2.0f);
    cut->release();

    const Buffer zeros (2, 4, true);
    EXPECT_EQ (channelOf (zeros, 1), (std::vector<float> (4, 0.0f)));

    const auto angles = channels ({ { 0.0f, 1.0f } });
    EXPECT_EQ (angles.sin().channel (0)[1], std::sin (1.0f));
    EXPECT_EQ (angles.cos().channel (0)[1], std::cos (1.0f));
}

TEST (Buffer, CopiesShareChannelsAndCountThem)
{
    Buffer a (1, 4, true);
    {
        // A copy shares the channel itself, so a write through b shows in a.
        Buffer b = a;
        EXPECT_TRUE (b.sharesChannel (0, a, 0));
        b.channel (0)[0] = 5.0f;
        EXPECT_EQ (a.channel (0)[0], 5.0f);
        Buffer c;
        c = b;
        EXPECT_TRUE (c.sharesChannel (0, a, 0));
    }
    // Self-assignment must leave a with its channel once the other copies are gone.
    a = a;
    EXPECT_EQ (a.numChannels(), 1);
}
