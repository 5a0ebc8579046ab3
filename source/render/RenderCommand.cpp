/*
 * Runs one quillon-render invocation. It parses the arguments, answers help, version and list at
 * once, and registers every input with OutputSafety before any output is claimed. The saved
 * preset's path is claimed before rendering. FileRender then renders each input in turn, keeps
 * going after a failure, and reports each failure as it happens. The preset is written only after
 * every render succeeded.
 */
#include "RenderCommand.h"

#include "AudioInput.h"
#include "AudioOutput.h"
#include "CommandLine.h"
#include "OutputSafety.h"
#include "PresetFiles.h"
#include "RenderReport.h"
#include "RenderSettings.h"

namespace quillon
{

namespace
{
    /** Renders one input to its output; the failure, if any. */
    class FileRender
    {
    public:
        FileRender (const CommandLine& c, const StoredSettings& s, OutputSafety& guard, std::ostream& report, std::ostream& problems)
            : command (c), settings (s), safety (guard), out (report), errors (problems) {}

        std::optional<Failure> run (const juce::File& input) const
        {
            if (auto absent = absentFile (input, "input", "an audio file"))
                return absent;

            const auto output = command.outputFor (input);

            // The output is claimed before anything is read, so a refused path costs no work.
            if (const auto refusal = safety.claim (output, "to render several files, use -o DIR"); refusal.isNotEmpty())
                return Failure { refusal };

            // The format is checked before the normalising pass, so a bad extension is not found
            // only after a long render.
            if (const auto problem = AudioOutput::formatProblem (output, command.floatSamples); problem.isNotEmpty())
                return Failure { problem };

            auto opened = AudioInput::open (input, 2);

            if (auto* failure = std::get_if<Failure> (&opened))
                return *failure;

            auto& source = std::get<AudioInput> (opened);

            if (source.warning.isNotEmpty())
                errors << "quillon-render: warning: " << source.warning << "\n";

            // --mono-to-stereo gives two output channels. Otherwise the output has as many
            // channels as the input.
            const RenderJob job { *source.reader, source.frames, settings, command.monoToStereo ? 2 : (int) source.reader->numChannels, command.blockSize };
            RenderReport report { input, output, source.reader->sampleRate, settings, {}, {} };
            // The gain is measured before the output file exists, so the measuring pass creates
            // nothing on disk.
            const auto gain = normalisingGain (job, report);

            auto created = AudioOutput::create (output, source.reader->sampleRate, job.outputChannels, command.floatSamples);

            if (auto* failure = std::get_if<Failure> (&created))
                return *failure;

            auto& file = *std::get<std::unique_ptr<AudioOutput>> (created);
            // The sink measures the samples actually written, after the gain, so the summary and
            // clipping warning describe the final file. A false write result stops the job.
            job.run (gain, [&] (const juce::AudioBuffer<float>& buffer, int start, int count)
            {
                report.levels.measure (buffer, start, count);
                return file.write (buffer, start, count);
            }, progressStream());

            if (auto failure = file.close())
                return failure;

            if (! command.quiet)
                out << report.summary() << std::endl;

            if (const auto warning = report.clippingWarning(); warning.isNotEmpty())
                errors << "quillon-render: " << warning << "\n";

            return std::nullopt;
        }

    private:
        std::ostream* progressStream() const { return command.quiet ? nullptr : &errors; }

        /** The gain that brings the peak to the level asked for: the render is run once
            just to measure it, which costs time but no memory. */
        float normalisingGain (const RenderJob& job, RenderReport& report) const
        {
            if (! command.normalizedPeakDb)
                return 1.0f;

            OutputLevels levels;
            job.run (1.0f, [&] (const juce::AudioBuffer<float>& buffer, int start, int count) { levels.measure (buffer, start, count); return true; },
                     progressStream());

            if (levels.peak <= 0.0f)
                return 1.0f; // silence stays silence

            // Example: for -1 dB and a measured peak of 0.5, the gain is 0.891 / 0.5 = 1.78, and
            // the report shows about +5.0 dB. Both passes start from a fresh processor, so the
            // second reaches the same peak.
            const auto gain = std::pow (10.0f, *command.normalizedPeakDb / 20.0f) / levels.peak;
            report.gainDb = 20.0f * std::log10 (gain);
            return gain;
        }

        const CommandLine& command;
        const StoredSettings& settings;
        OutputSafety& safety;
        std::ostream& out;
        std::ostream& errors;
    };

    std::optional<Failure> prepareOutputFolder (const juce::File& folder)
    {
        // A run without -o passes through here with an empty folder.
        if (folder == juce::File() || folder.isDirectory())
            return std::nullopt;

        if (folder.exists())
            return Failure { "the output folder " + folder.getFullPathName() + " is a file" };

        if (const auto created = folder.createDirectory(); created.failed())
            return Failure { "cannot create the output folder " + folder.getFullPathName() + ": " + created.getErrorMessage() };

        return std::nullopt;
    }
}

int runRenderCommand (const juce::StringArray& arguments, std::ostream& out, std::ostream& errors)
{
    auto fail = [&errors] (const Failure& f)
    {
        errors << "quillon-render: " << f.message << "\n";
        if (f.status == 2)
            errors << CommandLine::usage;
        return f.status;
    };

    const auto parsed = CommandLine::parse (arguments);

    if (const auto* failure = std::get_if<Failure> (&parsed))
        return fail (*failure);

    const auto& command = std::get<CommandLine> (parsed);

    switch (command.action)
    {
        case CommandLine::Action::help:    out << CommandLine::usage; return 0;
        case CommandLine::Action::version: out << "quillon-render " << JucePlugin_VersionString << "\n"; return 0;
        case CommandLine::Action::list:    out << describeSettings().joinIntoString ("\n") << "\n"; return 0;
        case CommandLine::Action::render:  break;
    }

    OutputSafety safety (command.replaceExisting);

    // Every input is registered up front, so no output can overwrite an input that is rendered
    // later.
    for (const auto& input : command.inputs)
        safety.addInput (input, "input file");

    const auto gathered = gatherRenderSettings (command, safety);

    if (const auto* failure = std::get_if<Failure> (&gathered))
        return fail (*failure);

    const auto& settings = std::get<StoredSettings> (gathered);

    for (const int channel : { 1, 2 })
        if (const auto warning = missingResponseWarning (settings, channel); warning.isNotEmpty())
            errors << "quillon-render: warning: " << warning << "\n";

    // The preset is written last, but a target it may not have stops the run before any work.
    if (command.savedPreset != juce::File())
    {
        // Claiming now means that an audio output at the preset's path is also refused.
        if (const auto refusal = safety.claim (command.savedPreset); refusal.isNotEmpty())
            return fail ({ refusal });

        // As for the audio outputs, a folder that is not there is a mistyped path: none is made.
        if (! command.savedPreset.getParentDirectory().isDirectory())
            return fail ({ "cannot write the preset " + command.savedPreset.getFullPathName() + ": its folder does not exist" });
    }

    if (auto failure = prepareOutputFolder (command.outputFolder))
        return fail (*failure);

    const FileRender render (command, settings, safety, out, errors);
    int failed = 0;

    // The comma expression prints the failure and then adds one to the count.
    for (const auto& input : command.inputs)
        if (auto failure = render.run (input))
            failed += (fail (*failure), 1);

    if (failed > 0 && command.inputs.size() > 1)
        errors << "quillon-render: " << failed << " of " << command.inputs.size() << " files failed\n";

    if (command.savedPreset != juce::File())
    {
        // A run that wrote some outputs but not all leaves the preset unwritten and exits with 1.
        if (failed > 0)
            return fail ({ "the preset " + command.savedPreset.getFullPathName() + " was not written, since a render failed" });

        if (const auto written = presets::write (settings, command.savedPreset); written.failed())
            return fail ({ "cannot write the preset " + command.savedPreset.getFullPathName() + ": " + written.getErrorMessage() });
    }

    return failed > 0 ? 1 : 0;
}

} // namespace quillon
