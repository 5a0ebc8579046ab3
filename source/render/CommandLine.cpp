/*
 * Turns the argument list into a CommandLine. Flags set fields directly. Options that take a value
 * consume the next argument through applyOption, any other dash-argument is an error, and the rest
 * are positional. Positional arguments are checked only for a render, and they become the inputs
 * and the output, resolved against the current directory. outputFor then maps each input to its
 * output.
 */
#include "CommandLine.h"

namespace quillon
{

const char* const CommandLine::usage =
    "usage: quillon-render IN OUT [options]\n"
    "       quillon-render IN... -o DIR [options]\n"
    "       quillon-render --list | --help | --version\n"
    "\n"
    "Runs Quillon over the audio file IN (WAV, AIFF or FLAC, mono or stereo) and writes\n"
    "the result to OUT at the same sample rate, in the format OUT's extension names\n"
    "(.wav, .flac, .aiff or .aif). With -o DIR, each IN is written to DIR under its own name.\n"
    "No input is ever written over, and an existing output is replaced only with --force.\n"
    "\n"
    "  -o, --output-dir DIR  write each input's result into DIR (created when missing)\n"
    "  --preset FILE         start from a preset (.qlx)\n"
    "  --set NAME=VALUE      set a parameter: a value from 0 to 1, an item (c1Cabinet=Angora),\n"
    "                        or a value in the control's units (c1LMF=250Hz, c1LMLevel=-3dB)\n"
    "  --ir1 FILE            play an impulse-response file (WAV, AIFF or FLAC, up to 384 kHz)\n"
    "                        in channel 1 (--ir2: channel 2)\n"
    "  --save-preset FILE    after rendering, write the settings used as a preset\n"
    "  --mono-to-stereo      render a mono input to stereo\n"
    "  --float               write 32-bit float samples (WAV only; default: 24-bit)\n"
    "  --normalize DB        scale the output so that its peak is DB dBFS (for example -1)\n"
    "  --force               replace outputs that already exist\n"
    "  -q, --quiet           report nothing but problems\n"
    "  --block N             block size (default 4096); the output does not depend on it\n"
    "  --list                list the cabinets, microphones, positions, distances and parameters\n"
    "  -h, --help            show this text\n"
    "  --version             show the version\n";

namespace
{
    // Relative paths are taken from the current directory, and absolute ones stand as given.
    juce::File fileArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    std::optional<float> readDecibels (const juce::String& text)
    {
        // Example: " -1.5 dB" is trimmed, loses "dB", is trimmed again to "-1.5", and reads as
        // -1.5. A lone "dB" becomes empty and is refused.
        const auto number = text.trim().dropLastCharacters (text.trim().endsWithIgnoreCase ("dB") ? 2 : 0).trim();

        // Requiring a digit refuses strings such as "-" or "." that contain only allowed
        // characters.
        if (number.isEmpty() || ! number.containsOnly ("0123456789.-+") || ! number.containsAnyOf ("0123456789"))
            return std::nullopt;

        return number.getFloatValue();
    }

    bool takesValue (const juce::String& option)
    {
        return juce::StringArray { "-o", "--output-dir", "--preset", "--save-preset", "--ir1", "--ir2", "--set",
                                   "--block", "--normalize" }.contains (option);
    }

    /** Applies an option that takes a value; a failure when the value is unusable. */
    std::optional<Failure> applyOption (CommandLine& c, const juce::String& option, const juce::String& value)
    {
        if (option == "-o" || option == "--output-dir") c.outputFolder = fileArgument (value);
        else if (option == "--preset")                  c.preset = fileArgument (value);
        else if (option == "--save-preset")             c.savedPreset = fileArgument (value);
        else if (option == "--ir1")                     c.responses[0] = fileArgument (value);
        else if (option == "--ir2")                     c.responses[1] = fileArgument (value);
        else if (option == "--block")
        {
            c.blockSize = value.getIntValue();
            // Only plain digits pass, so "+512", "2k" and "0" are refused. "4096" is accepted.
            if (! value.containsOnly ("0123456789") || c.blockSize < 1 || c.blockSize > 65536)
                return Failure { "block size must be a whole number from 1 to 65536, got \"" + value + "\"" };
        }
        else if (option == "--normalize")
        {
            c.normalizedPeakDb = readDecibels (value);
            // The range runs from -100 to 0 dBFS, so "-1" is accepted and "1" is refused.
            if (! c.normalizedPeakDb || ! (*c.normalizedPeakDb >= -100.0f && *c.normalizedPeakDb <= 0.0f))
                return Failure { "--normalize takes a peak level in dB from -100 to 0 (for example -1), got \"" + value + "\"" };
        }
        else
        {
            juce::String error;
            const auto setting = SettingAssignment::parse (value, error);
            if (! setting)
                return Failure { error };
            c.settings.push_back (*setting);
        }

        return std::nullopt;
    }
}

std::variant<CommandLine, Failure> CommandLine::parse (const juce::StringArray& args)
{
    CommandLine c;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];

        if (a == "--list")                   c.action = Action::list;
        else if (a == "--help" || a == "-h") c.action = Action::help;
        else if (a == "--version")           c.action = Action::version;
        else if (a == "--float")             c.floatSamples = true;
        else if (a == "--mono-to-stereo")    c.monoToStereo = true;
        else if (a == "--force")             c.replaceExisting = true;
        else if (a == "--quiet" || a == "-q") c.quiet = true;
        else if (takesValue (a))
        {
            if (i + 1 >= args.size())
                return Failure { a + " needs a value", 2 };

            // The value is consumed even when it starts with a dash, so "--normalize -1" reads -1
            // as the level, not as an option.
            if (auto failure = applyOption (c, a, args[++i]))
                return *failure;
        }
        else if (a.startsWith ("-") && a.length() > 1)
            return Failure { "unknown option " + a, 2 };
        else
            positional.add (a);
    }

    // help, list and version ignore every positional argument. When several of them are given, the
    // last one wins.
    if (c.action != Action::render)
        return c;

    const auto toFolder = c.outputFolder != juce::File();

    // With -o at least one input is needed; without it, exactly IN and OUT. Three positionals
    // without -o give the -o hint, while one or none give "expected IN and OUT". Both are usage
    // errors with status 2.
    if (toFolder ? positional.isEmpty() : positional.size() != 2)
        return Failure { positional.size() > 2 ? "several inputs need -o DIR for their outputs" : "expected IN and OUT", 2 };

    for (const auto& path : toFolder ? positional : juce::StringArray (positional[0]))
        c.inputs.add (fileArgument (path));

    if (! toFolder)
        c.output = fileArgument (positional[1]);

    return c;
}

juce::File CommandLine::outputFor (const juce::File& input) const
{
    // Only the input's file name is used. Two inputs with the same name in different folders lead
    // to one output path, which OutputSafety then refuses the second time.
    return outputFolder != juce::File() ? outputFolder.getChildFile (input.getFileName()) : output;
}

} // namespace quillon
