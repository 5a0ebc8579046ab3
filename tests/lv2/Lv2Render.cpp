// lv2-render: a minimal LV2 host on lilv, the reference LV2 host library. It runs a
// plug-in over raw interleaved float samples, connecting every port a plug-in may
// declare: audio, control (inputs at their defaults) and atom sequences. Given a
// preset's URI, it applies the preset first, as a host's preset menu does; given a
// state file (.ttl), it restores that state, as a host reopening a session does, and
// with SAVE_DIR it saves the plug-in's state there after the run, as a session save does.
//
//   lv2-render LV2_DIR URI SAMPLE_RATE CHANNELS BLOCK IN.f32 OUT.f32 [PRESET_URI | STATE.ttl [SAVE_DIR]]

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
    struct UridMap
    {
        std::unordered_map<std::string, LV2_URID> ids;

        static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
        {
            auto& ids = static_cast<UridMap*> (handle)->ids;
            return ids.emplace (uri, (LV2_URID) ids.size() + 1).first->second;
        }

        static const char* unmap (LV2_URID_Unmap_Handle handle, LV2_URID id)
        {
            for (const auto& [uri, known] : static_cast<UridMap*> (handle)->ids)
                if (known == id)
                    return uri.c_str();

            return nullptr;
        }
    };

    /** An atom sequence port's buffer. */
    struct AtomBuffer
    {
        explicit AtomBuffer (size_t capacity) : bytes (capacity / 8 + 1) {}
        LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (bytes.data()); }
        std::vector<uint64_t> bytes;
    };

    int fail (const std::string& message)
    {
        std::fprintf (stderr, "lv2-render: %s\n", message.c_str());
        return 1;
    }

    std::vector<float> readSamples (const char* path)
    {
        std::ifstream in (path, std::ios::binary | std::ios::ate);
        std::vector<float> samples ((size_t) std::max<std::streamoff> (in.tellg(), 0) / sizeof (float));
        in.seekg (0);
        in.read (reinterpret_cast<char*> (samples.data()), (std::streamsize) (samples.size() * sizeof (float)));
        return samples;
    }
}

int main (int argc, char** argv)
{
    if (argc < 8 || argc > 10)
        return fail ("usage: lv2-render LV2_DIR URI SAMPLE_RATE CHANNELS BLOCK IN.f32 OUT.f32 [PRESET_URI | STATE.ttl [SAVE_DIR]]");

    const double rate = std::atof (argv[3]);
    const auto channels = (size_t) std::atoi (argv[4]);
    const auto block = std::atoi (argv[5]);
    const auto input = readSamples (argv[6]);
    const auto frames = input.size() / channels;

    setenv ("LV2_PATH", argv[1], 1);
    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);

    LilvNode* uri = lilv_new_uri (world, argv[2]);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    if (plugin == nullptr)
        return fail (std::string ("no plug-in ") + argv[2]);

    UridMap uridMap;
    LV2_URID_Map map { &uridMap, UridMap::map };
    LV2_URID_Unmap unmap { &uridMap, UridMap::unmap };
    const int32_t blockLength = block;
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, UridMap::map (&uridMap, LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), UridMap::map (&uridMap, LV2_ATOM__Int), &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, UridMap::map (&uridMap, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), UridMap::map (&uridMap, LV2_ATOM__Int), &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    const LV2_Feature* features[] = { &mapFeature, &boundedFeature, &optionsFeature, nullptr };

    LilvInstance* instance = lilv_plugin_instantiate (plugin, rate, features);
    if (instance == nullptr)
        return fail ("the plug-in could not be instantiated");

    if (argc >= 9)
    {
        const std::string given = argv[8];
        const bool stateFile = given.size() > 4 && given.compare (given.size() - 4, 4, ".ttl") == 0;
        LilvState* preset = nullptr;

        if (stateFile)
            preset = lilv_state_new_from_file (world, &map, nullptr, argv[8]);
        else
        {
            LilvNode* presetUri = lilv_new_uri (world, argv[8]);
            lilv_world_load_resource (world, presetUri);
            preset = lilv_state_new_from_world (world, &map, presetUri);
            lilv_node_free (presetUri);
        }

        if (preset == nullptr)
            return fail (std::string ("no preset ") + argv[8]);

        lilv_state_restore (preset, instance, nullptr, nullptr, 0, features);
        lilv_state_free (preset);
    }

    LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> controls (numPorts, 0.0f);
    std::vector<std::vector<float>> audioIn, audioOut;
    std::vector<uint32_t> audioInPorts, audioOutPorts;
    std::vector<std::pair<AtomBuffer, bool>> atoms;
    atoms.reserve (numPorts);
    const LV2_URID sequenceType = UridMap::map (&uridMap, LV2_ATOM__Sequence);
    const LV2_URID chunkType = UridMap::map (&uridMap, LV2_ATOM__Chunk);
    constexpr size_t atomCapacity = 1 << 16;

    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass);

        if (lilv_port_is_a (plugin, port, audioClass))
            (isInput ? audioInPorts : audioOutPorts).push_back (p);
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            controls[p] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (instance, p, &controls[p]);
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
        {
            atoms.emplace_back (AtomBuffer (atomCapacity), isInput);
            lilv_instance_connect_port (instance, p, atoms.back().first.sequence());
        }
        else
            return fail ("port " + std::to_string (p) + " is of a kind this host does not know");
    }

    if (audioInPorts.size() != channels || audioOutPorts.size() != channels)
        return fail ("the plug-in's audio ports do not match " + std::to_string (channels) + " channels");

    audioIn.assign (channels, std::vector<float> ((size_t) block));
    audioOut.assign (channels, std::vector<float> ((size_t) block));
    for (size_t c = 0; c < channels; ++c)
    {
        lilv_instance_connect_port (instance, audioInPorts[c], audioIn[c].data());
        lilv_instance_connect_port (instance, audioOutPorts[c], audioOut[c].data());
    }

    lilv_instance_activate (instance);
    std::vector<float> output (input.size());

    for (size_t offset = 0; offset < frames; offset += (size_t) block)
    {
        const auto n = std::min ((size_t) block, frames - offset);

        for (auto& [buffer, isInput] : atoms)
        {
            auto* seq = buffer.sequence();
            seq->atom.type = isInput ? sequenceType : chunkType;
            seq->atom.size = isInput ? sizeof (LV2_Atom_Sequence_Body) : (uint32_t) (atomCapacity - sizeof (LV2_Atom));
            seq->body.unit = 0;
            seq->body.pad = 0;
        }

        for (size_t i = 0; i < n; ++i)
            for (size_t c = 0; c < channels; ++c)
                audioIn[c][i] = input[(offset + i) * channels + c];

        lilv_instance_run (instance, (uint32_t) n);

        for (size_t i = 0; i < n; ++i)
            for (size_t c = 0; c < channels; ++c)
                output[(offset + i) * channels + c] = audioOut[c][i];
    }

    lilv_instance_deactivate (instance);

    if (argc == 10)
    {
        LilvState* saved = lilv_state_new_from_instance (plugin, instance, &map, nullptr, nullptr, nullptr, argv[9], nullptr, nullptr,
                                                         LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
        if (saved == nullptr || lilv_state_save (world, &map, &unmap, saved, nullptr, argv[9], "state.ttl") != 0)
            return fail (std::string ("cannot save the state in ") + argv[9]);

        lilv_state_free (saved);
    }

    lilv_instance_free (instance);

    std::ofstream out (argv[7], std::ios::binary);
    out.write (reinterpret_cast<const char*> (output.data()), (std::streamsize) (output.size() * sizeof (float)));

    for (auto* node : { uri, audioClass, controlClass, atomClass, inputClass })
        lilv_node_free (node);
    lilv_world_free (world);
    return out.good() ? 0 : fail (std::string ("cannot write ") + argv[7]);
}
