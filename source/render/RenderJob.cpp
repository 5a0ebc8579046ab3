/*
 * Renders audio offline. RenderJob::run builds a fresh processor from the stored settings and
 * reads the input in blocks. It pads the end with silence for the processor's latency and drops
 * the first latency samples of output. It then applies the gain and hands each block to the sink.
 * Progress draws a bar for long jobs, and OutputLevels accumulates the peak and the count of
 * samples above full scale.
 */
#include "RenderJob.h"

#include "QuillonAudioProcessor.h"

#include <unistd.h>

namespace quillon
{

namespace
{
    /** Draws a progress bar on a terminal. */
    class Progress
    {
    public:
        // The bar appears only when stderr is a terminal and the audio lasts over five seconds.
        Progress (std::ostream* s, juce::int64 total, double seconds)
            : stream (s), frames (total), visible (s != nullptr && isatty (STDERR_FILENO) && seconds > 5.0) {}

        void update (juce::int64 done)
        {
            // jmax avoids dividing by zero for empty input. At 1000 of 4000 frames, the 25% bar
            // shows 12 '#' and 38 spaces.
            const auto percent = (int) (100 * done / juce::jmax ((juce::int64) 1, frames));

            if (! visible || percent == shown)
                return;

            shown = percent;
            *stream << "\r[" << std::string ((size_t) percent / 2, '#') << std::string ((size_t) (50 - percent / 2), ' ') << "] " << percent << "%" << std::flush;
        }

        ~Progress()
        {
            if (visible)
                *stream << "\r" << std::string (60, ' ') << "\r" << std::flush;
        }

    private:
        std::ostream* stream;
        juce::int64 frames;
        bool visible;
        int shown = -1;
    };
}

void OutputLevels::measure (const juce::AudioBuffer<float>& buffer, int start, int count)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* samples = buffer.getReadPointer (c, start);

        for (int i = 0; i < count; ++i)
        {
            const auto magnitude = std::abs (samples[i]);
            peak = juce::jmax (peak, magnitude);
            clipped += magnitude > 1.0f ? 1 : 0;
        }
    }
}

bool RenderJob::run (float gain, const Sink& sink, std::ostream* progressStream) const
{
    const auto inputs = (int) reader.numChannels;
    const auto rate = reader.sampleRate;

    // Each run starts from a new processor, so the measuring and writing passes see identical
    // state.
    QuillonAudioProcessor processor;
    juce::MemoryBlock state;
    savedState::writeBlock (*savedState::toXml (settings, true), state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    processor.setPlayConfigDetails (inputs, outputChannels, rate, blockSize);
    processor.setNonRealtime (true);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (juce::jmax (inputs, outputChannels), blockSize);
    juce::MidiBuffer midi;

    // The output is read QuillonAudioProcessor::latencySamples later, so it lines up with the input.
    const juce::int64 latency = QuillonAudioProcessor::latencySamples;
    Progress progress (progressStream, frames, (double) frames / rate);

    for (juce::int64 position = 0; position < frames + latency; position += blockSize)
    {
        const auto n = (int) juce::jmin ((juce::int64) blockSize, frames + latency - position);
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        buffer.clear();

        if (position < frames)
            reader.read (&buffer, 0, (int) juce::jmin ((juce::int64) n, frames - position), position, true, inputs > 1);

        processor.processBlock (buffer, midi);

        // With a latency of L samples, the first block keeps samples L to n-1 and passes offset L.
        // Because the loop runs to frames + L, exactly frames samples reach the sink.
        const auto start = juce::jmax (position, latency);
        const auto count = (int) (position + n - start);
        // Views the first outputChannels channels of the block, so the gain changes the processed
        // buffer in place.
        auto output = juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), outputChannels, n);
        output.applyGain (gain);

        if (count > 0 && ! sink (output, (int) (start - position), count))
            return false;

        progress.update (position);
    }

    return true;
}

} // namespace quillon
