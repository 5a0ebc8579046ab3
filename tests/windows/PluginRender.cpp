// plugin-render: runs a fixed test signal through a plug-in binary, as a host does,
// and writes what comes out. Built for Linux and for Windows, so the same settings
// can be heard through both builds and compared.
//
//   plugin-render vst2 LIBRARY OUT.f32 [--rate HZ] [--input IN.f32] [--state FILE] [--save-state FILE] [--set INDEX=VALUE ...]
//   plugin-render vst3 BUNDLE OUT.f32 [--rate HZ] [--input IN.f32] [--state FILE] [--save-state FILE]
//
// --state restores a state block before rendering; --set changes parameters through
// the VST2 interface, and --save-state writes the state block the plug-in then holds.
// The signal is one second of noise, or IN.f32 (interleaved 32-bit float stereo);
// the output is interleaved 32-bit float stereo at the rate (48 kHz unless given).

#include "UniformNoise.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    constexpr int blockSize = 256;

    std::vector<char> readFile (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        if (! in)
            throw std::runtime_error ("cannot read " + path);
        return { std::istreambuf_iterator<char> (in), {} };
    }

    bool writeFile (const std::string& path, const void* data, size_t size)
    {
        std::ofstream out (path, std::ios::binary);
        out.write (static_cast<const char*> (data), (std::streamsize) size);
        return out.good();
    }

    struct Options
    {
        std::string format, plugin, output, input, state, saveState;
        double rate = 48000.0;
        std::vector<std::pair<int, float>> settings;
    };

    int usage()
    {
        std::fprintf (stderr, "usage: plugin-render vst2 LIBRARY OUT.f32 [--rate HZ] [--input IN.f32] [--state FILE] [--save-state FILE] [--set INDEX=VALUE ...]\n"
                              "       plugin-render vst3 BUNDLE OUT.f32 [--rate HZ] [--input IN.f32] [--state FILE] [--save-state FILE]\n");
        return 2;
    }

    /** The test signal: the input file, deinterleaved, or one second of noise. */
    std::vector<std::vector<float>> testSignal (const Options& options)
    {
        if (options.input.empty())
        {
            const auto length = (size_t) options.rate;
            return { uniformNoise (length, 7, 0.25f), uniformNoise (length, 11, 0.25f) };
        }

        const auto bytes = readFile (options.input);
        std::vector<std::vector<float>> channels (2, std::vector<float> (bytes.size() / (2 * sizeof (float))));
        for (size_t i = 0; i < channels[0].size(); ++i)
            for (size_t c = 0; c < 2; ++c)
                std::memcpy (&channels[c][i], bytes.data() + (2 * i + c) * sizeof (float), sizeof (float));

        return channels;
    }

    /** Starts the plug-in, runs the test signal through it and stops it; interleaved stereo out. */
    template <typename Plugin>
    std::vector<float> render (Plugin& plugin, const Options& options)
    {
        plugin.start (options.rate, blockSize);
        const auto output = plugin.process (testSignal (options), 2, blockSize);
        plugin.stop();

        std::vector<float> interleaved;
        interleaved.reserve (2 * output[0].size());
        for (size_t i = 0; i < output[0].size(); ++i)
            for (const auto& channel : output)
                interleaved.push_back (channel[i]);

        return interleaved;
    }

    std::vector<float> renderVst2 (const Options& options)
    {
        vst2::Plugin plugin (options.plugin);
        if (! plugin.setArrangement (2, 2))
            throw std::runtime_error ("stereo refused");

        if (! options.state.empty())
            plugin.setChunk (readFile (options.state));

        for (const auto& [index, value] : options.settings)
            plugin.setParameter (index, value);

        plugin.idleFor (200); // the message thread carries host changes to the engine

        if (! options.saveState.empty())
        {
            const auto state = plugin.getChunk();
            if (! writeFile (options.saveState, state.data(), state.size()))
                throw std::runtime_error ("cannot write " + options.saveState);
        }

        return render (plugin, options);
    }

    std::vector<float> renderVst3 (const Options& options)
    {
        vst3::Plugin plugin (options.plugin);
        if (! plugin.setArrangement (2, 2))
            throw std::runtime_error ("stereo refused");

        if (! options.state.empty())
            plugin.setState (readFile (options.state));

        if (! options.saveState.empty())
        {
            const auto state = plugin.getState();
            if (! writeFile (options.saveState, state.data(), state.size()))
                throw std::runtime_error ("cannot write " + options.saveState);
        }

        return render (plugin, options);
    }
}

int main (int argc, char** argv)
{
    if (argc < 4)
        return usage();

    Options options { argv[1], argv[2], argv[3] };
    for (int i = 4; i < argc; i += 2)
    {
        if (i + 1 >= argc)
            return usage();

        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--state")
            options.state = value;
        else if (flag == "--input")
            options.input = value;
        else if (flag == "--rate" && std::strtod (value, nullptr) > 0.0)
            options.rate = std::strtod (value, nullptr);
        else if (flag == "--save-state")
            options.saveState = value;
        else if (const char* equals = std::strchr (value, '='); flag == "--set" && equals != nullptr && options.format == "vst2")
            options.settings.emplace_back (std::atoi (value), std::strtof (equals + 1, nullptr));
        else
            return usage();
    }

    if (options.format != "vst2" && options.format != "vst3")
        return usage();

    try
    {
        const auto output = options.format == "vst2" ? renderVst2 (options) : renderVst3 (options);
        if (! writeFile (options.output, output.data(), output.size() * sizeof (float)))
            throw std::runtime_error ("cannot write " + options.output);
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "plugin-render: %s\n", e.what());
        return 1;
    }

    return 0;
}
