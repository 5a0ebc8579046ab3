#include "RenderJob.h"

#include "IRLoader.h"
#include "QuillonAudioProcessor.h"
#include "SavedState.h"
#include "SettingAssignment.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <unistd.h>
#include <variant>

namespace quillon
{

namespace
{
    const char* const usage =
        "usage: quillon-render IN OUT [options]\n"
        "       quillon-render --list\n"
        "\n"
        "Runs Quillon over the audio file IN (WAV, AIFF or FLAC, mono or stereo) and writes\n"
        "the result to OUT as a WAV file at the same sample rate.\n"
        "\n"
        "  --preset FILE       start from a preset (.qlx)\n"
        "  --set NAME=VALUE    set a parameter: a value from 0 to 1, an item (c1Cabinet=Angora),\n"
        "                      or a value in the control's units (c1LMF=250Hz, c1LMLevel=-3dB)\n"
        "  --ir1 FILE          play an impulse-response WAV file in channel 1 (--ir2: channel 2)\n"
        "  --save-preset FILE  also write the resulting settings as a preset\n"
        "  --mono-to-stereo    render a mono input to stereo\n"
        "  --float             write 32-bit float samples (default: 24-bit)\n"
        "  --block N           block size (default 512); the output does not depend on it\n"
        "  --list              list the cabinets, microphones, positions, distances and parameters\n";

    struct Options
    {
        juce::File input, output, preset, savedPreset;
        std::array<juce::File, 2> responses;
        std::vector<SettingAssignment> settings;
        bool floatSamples = false, monoToStereo = false, list = false;
        int blockSize = 512;
    };

    /** A failure to report: one line, and the exit status. */
    struct Failure
    {
        juce::String message;
        int status = 1;
    };

    juce::File fileArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    std::variant<Options, Failure> parseArguments (const juce::StringArray& args)
    {
        Options o;
        juce::StringArray positional;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& a = args[i];
            auto next = [&]() -> std::optional<juce::String>
            {
                return i + 1 < args.size() ? std::optional<juce::String> (args[++i]) : std::nullopt;
            };

            if (a == "--list")                 o.list = true;
            else if (a == "--float")           o.floatSamples = true;
            else if (a == "--mono-to-stereo")  o.monoToStereo = true;
            else if (a == "--preset" || a == "--save-preset" || a == "--ir1" || a == "--ir2" || a == "--set" || a == "--block")
            {
                const auto value = next();

                if (! value)
                    return Failure { a + " needs a value", 2 };

                if (a == "--preset")           o.preset = fileArgument (*value);
                else if (a == "--save-preset") o.savedPreset = fileArgument (*value);
                else if (a == "--ir1")         o.responses[0] = fileArgument (*value);
                else if (a == "--ir2")         o.responses[1] = fileArgument (*value);
                else if (a == "--block")
                {
                    o.blockSize = value->getIntValue();
                    if (! value->containsOnly ("0123456789") || o.blockSize < 1 || o.blockSize > 65536)
                        return Failure { "block size must be a whole number from 1 to 65536, got \"" + *value + "\"" };
                }
                else
                {
                    juce::String error;
                    const auto setting = SettingAssignment::parse (*value, error);
                    if (! setting)
                        return Failure { error };
                    o.settings.push_back (*setting);
                }
            }
            else if (a.startsWith ("-") && a.length() > 1)
                return Failure { "unknown option " + a, 2 };
            else
                positional.add (a);
        }

        if (o.list)
            return o;

        if (positional.size() != 2)
            return Failure { "expected IN and OUT", 2 };

        o.input = fileArgument (positional[0]);
        o.output = fileArgument (positional[1]);
        return o;
    }

    std::optional<Failure> applyPresetAndSettings (const Options& o, StoredSettings& s)
    {
        if (o.preset != juce::File())
        {
            if (! o.preset.existsAsFile())
                return Failure { "preset file not found: " + o.preset.getFullPathName() };

            const auto element = juce::XmlDocument::parse (o.preset);
            if (element == nullptr || ! savedState::fromXml (*element, s))
                return Failure { "not a Quillon preset: " + o.preset.getFullPathName() };
        }

        for (const auto& setting : o.settings)
            s.values[(size_t) setting.index] = setting.value;

        for (size_t c = 0; c < 2; ++c)
        {
            const auto& file = o.responses[c];

            if (file == juce::File())
                continue;

            if (! file.existsAsFile())
                return Failure { "response file not found: " + file.getFullPathName() };

            if (IRLoader().loadFromFile (file, 44100.0).numFrames() == 0)
                return Failure { "cannot read the response file " + file.getFullPathName() + " as a WAV file" };

            s.externalFiles[c] = file;
            s.externalLoaded[c] = true;
        }

        return std::nullopt;
    }

    /** Draws a progress bar on a terminal. */
    class Progress
    {
    public:
        Progress (std::ostream& s, int64_t total, double seconds)
            : stream (s), frames (total), visible (isatty (STDERR_FILENO) && seconds > 5.0) {}

        void update (int64_t done)
        {
            const auto percent = (int) (100 * done / juce::jmax ((int64_t) 1, frames));

            if (! visible || percent == shown)
                return;

            shown = percent;
            stream << "\r[" << std::string ((size_t) percent / 2, '#') << std::string ((size_t) (50 - percent / 2), ' ') << "] " << percent << "%" << std::flush;
        }

        ~Progress()
        {
            if (visible)
                stream << "\n";
        }

    private:
        std::ostream& stream;
        int64_t frames;
        bool visible;
        int shown = -1;
    };

    std::optional<Failure> render (const Options& o, const StoredSettings& settings, std::ostream& errors)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (o.input));

        if (reader == nullptr || ! (reader->sampleRate > 0.0))
            return Failure { "cannot read " + o.input.getFullPathName() + " as audio (WAV, AIFF or FLAC)" };

        const auto inputs = (int) reader->numChannels;
        if (inputs < 1 || inputs > 2)
            return Failure { "only mono and stereo input is supported; " + o.input.getFileName() + " has " + juce::String (inputs) + " channels" };

        const auto outputs = o.monoToStereo ? 2 : inputs;
        const auto rate = reader->sampleRate;

        o.output.deleteFile();
        auto stream = o.output.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (stream == nullptr ? nullptr
            : wav.createWriterFor (stream.get(), rate, (unsigned) outputs, o.floatSamples ? 32 : 24, {}, 0));

        if (writer == nullptr)
            return Failure { "cannot write " + o.output.getFullPathName() };

        stream.release(); // the writer owns it now

        QuillonAudioProcessor processor;
        juce::MemoryBlock state;
        savedState::writeBlock (*savedState::toXml (settings, true), state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        processor.setPlayConfigDetails (inputs, outputs, rate, o.blockSize);
        processor.prepareToPlay (rate, o.blockSize);

        const auto block = o.blockSize;
        juce::AudioBuffer<float> buffer (juce::jmax (inputs, outputs), block);
        juce::MidiBuffer midi;

        // Silence first, until the start-up cross-fade into the responses is over, so
        // the file starts on the cabinets, not on the dry input.
        for (int done = 0; done < (int) std::ceil (0.02 * rate); done += block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }

        // The output is read QuillonAudioProcessor::latencySamples later, so it lines up with the input.
        const int64_t length = reader->lengthInSamples;
        const int64_t latency = QuillonAudioProcessor::latencySamples;
        Progress progress (errors, length, (double) length / rate);

        for (int64_t position = 0; position < length + latency; position += block)
        {
            const auto n = (int) juce::jmin ((int64_t) block, length + latency - position);
            buffer.setSize (buffer.getNumChannels(), n, false, false, true);
            buffer.clear();
            reader->read (&buffer, 0, n, position, true, inputs > 1);
            processor.processBlock (buffer, midi);

            const auto start = juce::jmax (position, latency);
            const auto count = (int) (position + n - start);

            if (count > 0 && ! writer->writeFromAudioSampleBuffer (buffer, (int) (start - position), count))
                return Failure { "cannot write " + o.output.getFullPathName() };

            progress.update (position);
        }

        progress.update (length);
        return std::nullopt;
    }
}

int runRenderCommand (const juce::StringArray& arguments, std::ostream& out, std::ostream& errors)
{
    const auto parsed = parseArguments (arguments);

    if (const auto* failure = std::get_if<Failure> (&parsed))
    {
        errors << "quillon-render: " << failure->message << "\n";
        if (failure->status == 2)
            errors << usage;
        return failure->status;
    }

    const auto& o = std::get<Options> (parsed);

    if (o.list)
    {
        for (const auto& line : describeSettings())
            out << line << "\n";
        return 0;
    }

    auto fail = [&errors] (const Failure& f) { errors << "quillon-render: " << f.message << "\n"; return f.status; };

    if (! o.input.existsAsFile())
        return fail ({ "input file not found: " + o.input.getFullPathName() });

    if (o.output == o.input || (o.output.exists() && o.output.getLinkedTarget() == o.input.getLinkedTarget()))
        return fail ({ "refusing to overwrite the input file " + o.input.getFullPathName() });

    auto settings = QuillonAudioProcessor().getStoredSettings();

    if (auto failure = applyPresetAndSettings (o, settings))
        return fail (*failure);

    if (o.savedPreset != juce::File())
    {
        const auto element = savedState::toXml (settings, false);
        if (! element->writeTo (o.savedPreset))
            return fail ({ "cannot write the preset " + o.savedPreset.getFullPathName() });
    }

    if (auto failure = render (o, settings, errors))
        return fail (*failure);

    return 0;
}

} // namespace quillon
