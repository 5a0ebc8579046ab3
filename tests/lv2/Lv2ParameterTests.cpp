// The parameters an LV2 host reads from the built bundle, through lilv as hosts do:
// one distinct URI per parameter, each with its readable name, and the selections with
// their items as scale points; each set by its URI, as a host's patch:Set message sets
// it, changing that parameter alone; and the factory presets as presets of the plug-in.
//
//   lv2_parameter_tests LV2_DIR PLUGIN_URI

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
    const char* bundleDir = nullptr;
    const char* pluginUri = nullptr;

    /** The built bundle as a host's lilv world sees it, with the plug-in found. */
    class Bundle
    {
    public:
        Bundle()
        {
            setenv ("LV2_PATH", bundleDir, 1);
            lilv_world_load_all (world);
            LilvNode* uri = lilv_new_uri (world, pluginUri);
            plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
            lilv_node_free (uri);

            if (plugin != nullptr)
                lilv_world_load_resource (world, lilv_plugin_get_uri (plugin)); // the plug-in's own data
        }

        ~Bundle()
        {
            for (auto* node : nodes)
                lilv_node_free (node);
            lilv_world_free (world);
        }

        /** A node kept until the bundle goes. */
        const LilvNode* node (const char* uri) { return nodes.emplace_back (lilv_new_uri (world, uri)); }

        /** The rdfs:label of subject, or empty text. */
        std::string labelOf (const LilvNode* subject)
        {
            LilvNode* name = lilv_world_get (world, subject, node ("http://www.w3.org/2000/01/rdf-schema#label"), nullptr);
            const std::string text = name != nullptr ? lilv_node_as_string (name) : "";
            lilv_node_free (name);
            return text;
        }

        /** A number that subject has for a property, or NaN. */
        float numberOf (const LilvNode* subject, const char* property)
        {
            LilvNode* value = lilv_world_get (world, subject, node (property), nullptr);
            const auto number = value != nullptr ? lilv_node_as_float (value) : NAN;
            lilv_node_free (value);
            return number;
        }

        LilvWorld* const world = lilv_world_new();
        const LilvPlugin* plugin = nullptr;

    private:
        std::vector<LilvNode*> nodes;
    };

    struct Parameter
    {
        std::string label;
        std::vector<std::string> scalePoints; // in the order of their values
        std::vector<float> pointValues;
        float defaultValue = 0.0f;
    };

    /** Every parameter the plug-in declares writable, by URI. */
    std::map<std::string, Parameter> declaredParameters()
    {
        Bundle bundle;
        std::map<std::string, Parameter> parameters;

        if (bundle.plugin == nullptr)
            return parameters;

        LilvNodes* properties = lilv_world_find_nodes (bundle.world, lilv_plugin_get_uri (bundle.plugin),
                                                       bundle.node ("http://lv2plug.in/ns/ext/patch#writable"), nullptr);
        LILV_FOREACH (nodes, i, properties)
        {
            const LilvNode* property = lilv_nodes_get (properties, i);
            auto& p = parameters[lilv_node_as_uri (property)];
            p.label = bundle.labelOf (property);

            // In the order of their values, which is the order of the items; lilv gives them in any order.
            std::vector<std::pair<float, std::string>> found;
            LilvNodes* points = lilv_world_find_nodes (bundle.world, property, bundle.node ("http://lv2plug.in/ns/lv2core#scalePoint"), nullptr);
            LILV_FOREACH (nodes, j, points)
            {
                const LilvNode* point = lilv_nodes_get (points, j);
                found.emplace_back (bundle.numberOf (point, "http://www.w3.org/1999/02/22-rdf-syntax-ns#value"), bundle.labelOf (point));
            }
            lilv_nodes_free (points);

            std::sort (found.begin(), found.end());
            for (const auto& [value, label] : found)
            {
                p.pointValues.push_back (value);
                p.scalePoints.push_back (label);
            }
            p.defaultValue = bundle.numberOf (property, "http://lv2plug.in/ns/lv2core#default");
        }
        lilv_nodes_free (properties);
        return parameters;
    }

    struct Preset
    {
        std::string uri, label;
    };

    /** The presets that apply to the plug-in, found as a host's preset menu finds them. */
    std::vector<Preset> declaredPresets()
    {
        Bundle bundle;
        std::vector<Preset> presets;

        if (bundle.plugin == nullptr)
            return presets;

        LilvNodes* related = lilv_plugin_get_related (bundle.plugin, bundle.node ("http://lv2plug.in/ns/ext/presets#Preset"));
        LILV_FOREACH (nodes, i, related)
        {
            const LilvNode* preset = lilv_nodes_get (related, i);
            lilv_world_load_resource (bundle.world, preset);
            presets.push_back ({ lilv_node_as_uri (preset), bundle.labelOf (preset) });
        }
        lilv_nodes_free (related);
        return presets;
    }

    /** The plug-in running in a host that talks to it as LV2 hosts do: parameters set
        by patch:Set messages on its atom input, state read through its state interface. */
    class RunningPlugin
    {
    public:
        static constexpr int32_t blockLength = 64;

        explicit RunningPlugin (Bundle& b) : bundle (b)
        {
            instance = lilv_plugin_instantiate (bundle.plugin, 48000.0, features);

            if (instance == nullptr)
                return;

            LilvNode* audioClass = lilv_new_uri (bundle.world, LV2_CORE__AudioPort);
            LilvNode* controlClass = lilv_new_uri (bundle.world, LV2_CORE__ControlPort);
            LilvNode* atomClass = lilv_new_uri (bundle.world, LV2_ATOM__AtomPort);
            LilvNode* inputClass = lilv_new_uri (bundle.world, LV2_CORE__InputPort);
            const auto numPorts = lilv_plugin_get_num_ports (bundle.plugin);
            controls.assign (numPorts, 0.0f);
            audio.assign (numPorts, std::vector<float> ((size_t) blockLength));

            for (uint32_t p = 0; p < numPorts; ++p)
            {
                const LilvPort* port = lilv_plugin_get_port_by_index (bundle.plugin, p);

                if (lilv_port_is_a (bundle.plugin, port, audioClass))
                    lilv_instance_connect_port (instance, p, audio[p].data());
                else if (lilv_port_is_a (bundle.plugin, port, controlClass))
                {
                    LilvNode* defaultValue = nullptr;
                    lilv_port_get_range (bundle.plugin, port, &defaultValue, nullptr, nullptr);
                    controls[p] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
                    lilv_node_free (defaultValue);
                    lilv_instance_connect_port (instance, p, &controls[p]);
                }
                else if (lilv_port_is_a (bundle.plugin, port, atomClass))
                    lilv_instance_connect_port (instance, p, lilv_port_is_a (bundle.plugin, port, inputClass) ? events.data() : notifications.data());
            }

            for (auto* node : { audioClass, controlClass, atomClass, inputClass })
                lilv_node_free (node);

            lilv_instance_activate (instance);
        }

        ~RunningPlugin()
        {
            if (instance == nullptr)
                return;

            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }

        bool isRunning() const { return instance != nullptr; }

        /** Sends patch:Set for a parameter's URI and runs a block, in which the plug-in takes it. */
        void set (const std::string& parameterUri, float value)
        {
            LV2_Atom_Forge forge;
            lv2_atom_forge_init (&forge, &map);
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (events.data()), events.size() * sizeof (events[0]));

            LV2_Atom_Forge_Frame sequence, object;
            lv2_atom_forge_sequence_head (&forge, &sequence, 0);
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &object, 0, urid (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, urid (parameterUri.c_str()));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
            lv2_atom_forge_pop (&forge, &sequence);

            run (false);
        }

        /** Runs a block with no messages. */
        void run() { run (true); }

        /** The attributes of the settings element in the plug-in's saved state, by name. */
        std::map<std::string, std::string> savedSettings()
        {
            const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
            savedText.clear();

            if (state == nullptr || state->save (lilv_instance_get_handle (instance), store, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features) != LV2_STATE_SUCCESS)
                return {};

            // JUCE's wrapper keeps the host state block ("VC2!", length, XML) as its own base-64 text.
            const auto block = decodeJuceBase64 (savedText);

            if (block.size() < 8 || block.compare (0, 4, "VC2!") != 0)
                return {};

            std::map<std::string, std::string> attributes;
            const std::regex attribute (R"re(([A-Za-z0-9]+)="([^"]*)")re");
            for (std::sregex_iterator i (block.begin() + 8, block.end(), attribute), end; i != end; ++i)
                attributes[(*i)[1]] = (*i)[2];
            return attributes;
        }

        /** The values the plug-in sent on its output in the last block (patch:Set), by parameter URI. */
        std::map<std::string, float> reportedValues()
        {
            std::map<std::string, float> values;
            const auto* out = reinterpret_cast<const LV2_Atom_Sequence*> (notifications.data());

            LV2_ATOM_SEQUENCE_FOREACH (out, event)
            {
                const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

                if (event->body.type != urid (LV2_ATOM__Object) || object->body.otype != urid (LV2_PATCH__Set))
                    continue;

                const LV2_Atom* property = nullptr;
                const LV2_Atom* value = nullptr;
                lv2_atom_object_get (object, urid (LV2_PATCH__property), &property, urid (LV2_PATCH__value), &value, 0);

                if (property != nullptr && value != nullptr && property->type == urid (LV2_ATOM__URID) && value->type == urid (LV2_ATOM__Float))
                    values[uriOf (reinterpret_cast<const LV2_Atom_URID*> (property)->body)] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            }

            return values;
        }

        /** Restores a state saved by savedSettings () (of this or another instance), as a host reopening a project does. */
        void restore (const std::string& text)
        {
            const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
            restoring = text;
            ASSERT_NE (state, nullptr);
            ASSERT_EQ (state->restore (lilv_instance_get_handle (instance), retrieve, this, 0, features), LV2_STATE_SUCCESS);
        }

        const std::string& lastSavedText() const { return savedText; }

    private:
        static const void* retrieve (LV2_State_Handle handle, uint32_t, size_t* size, uint32_t* type, uint32_t* flags)
        {
            auto& self = *static_cast<RunningPlugin*> (handle);
            *size = self.restoring.size() + 1;
            *type = self.urid (LV2_ATOM__String);
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return self.restoring.c_str();
        }

        std::string uriOf (LV2_URID id) const
        {
            for (const auto& [uri, known] : ids)
                if (known == id)
                    return uri;
            return {};
        }

        void run (bool withoutMessages)
        {
            auto* in = reinterpret_cast<LV2_Atom_Sequence*> (events.data());
            auto* out = reinterpret_cast<LV2_Atom_Sequence*> (notifications.data());

            if (withoutMessages)
            {
                in->atom.type = urid (LV2_ATOM__Sequence);
                in->atom.size = sizeof (LV2_Atom_Sequence_Body);
                in->body = { 0, 0 };
            }

            out->atom.type = urid (LV2_ATOM__Chunk);
            out->atom.size = (uint32_t) (notifications.size() * sizeof (notifications[0]) - sizeof (LV2_Atom));
            lilv_instance_run (instance, (uint32_t) blockLength);
        }

        static LV2_State_Status store (LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t type, uint32_t)
        {
            auto& self = *static_cast<RunningPlugin*> (handle);

            if (type == self.urid (LV2_ATOM__String))
                self.savedText.assign (static_cast<const char*> (value), strnlen (static_cast<const char*> (value), size));

            return LV2_STATE_SUCCESS;
        }

        /** JUCE's MemoryBlock::toBase64Encoding: the byte count, a dot, then six bits a
            character from its own alphabet, the bits taken from the lowest up. */
        static std::string decodeJuceBase64 (const std::string& text)
        {
            static const std::string alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
            const auto dot = text.find ('.');

            if (dot == std::string::npos || dot == 0)
                return {};

            std::string bytes (std::stoul (text.substr (0, dot)), '\0');

            for (size_t i = dot + 1, bit = 0; i < text.size(); ++i)
            {
                const auto value = alphabet.find (text[i]);

                for (int b = 0; b < 6 && value != std::string::npos; ++b, ++bit)
                    if ((value >> b) & 1 && bit / 8 < bytes.size())
                        bytes[bit / 8] = (char) (bytes[bit / 8] | (1 << (bit % 8)));
            }

            return bytes;
        }

        LV2_URID urid (const char* uri) { return ids.emplace (uri, (LV2_URID) ids.size() + 1).first->second; }
        static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<RunningPlugin*> (handle)->urid (uri); }

        Bundle& bundle;
        std::unordered_map<std::string, LV2_URID> ids;
        LV2_URID_Map map { this, mapUri };
        const LV2_Options_Option options[3] {
            { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), urid (LV2_ATOM__Int), &blockLength },
            { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urid (LV2_ATOM__Int), &blockLength },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        const LV2_Feature mapFeature { LV2_URID__map, &map };
        const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
        const LV2_Feature* features[4] { &mapFeature, &boundedFeature, &optionsFeature, nullptr };

        LilvInstance* instance = nullptr;
        std::vector<float> controls;
        std::vector<std::vector<float>> audio;
        std::vector<uint64_t> events = std::vector<uint64_t> (1 << 10), notifications = std::vector<uint64_t> (1 << 13);
        std::string savedText, restoring;
    };

    /** The parameter's ID: its URI after the plug-in's. */
    std::string idOf (const std::string& parameterUri)
    {
        return parameterUri.substr (std::strlen (pluginUri) + 1);
    }
}

TEST (Lv2Bundle, DeclaresEveryParameterUnderItsOwnUriWithItsName)
{
    const auto parameters = declaredParameters();
    ASSERT_EQ (parameters.size(), 39u);

    const std::string prefix = std::string (pluginUri) + ":";
    struct Case { const char* id; const char* label; };
    for (auto c : { Case { "outputLevel", "Output Level" }, Case { "c1Cabinet", "Ch 1 Cabinet" }, Case { "c2Cabinet", "Ch 2 Cabinet" },
                    Case { "c1HPF", "Ch 1 High-Pass" }, Case { "c2LMLevel", "Ch 2 Low-Mid Gain" }, Case { "c1extIRLoaded", "Ch 1 Own Response" },
                    Case { "c2Pan", "Ch 2 Pan" } })
    {
        const auto found = parameters.find (prefix + c.id);
        ASSERT_NE (found, parameters.end()) << c.id;
        EXPECT_EQ (found->second.label, c.label);
    }

    struct Selection { const char* id; size_t items; const char* first; };
    for (auto s : { Selection { "c1Cabinet", 20, "1960" }, Selection { "c1Microphone", 8, "121" },
                    Selection { "c2MicPos", 2, "On Axis" }, Selection { "c2MicDistance", 3, "Close" } })
    {
        const auto& points = parameters.at (prefix + s.id).scalePoints;
        ASSERT_EQ (points.size(), s.items) << s.id;
        EXPECT_NE (std::find (points.begin(), points.end(), s.first), points.end()) << s.id;
    }
}

TEST (Lv2Bundle, NamesItsMakerWithoutAMailboxThatIsAFile)
{
    Bundle bundle;
    ASSERT_NE (bundle.plugin, nullptr);

    LilvNode* name = lilv_plugin_get_author_name (bundle.plugin);
    EXPECT_STREQ (name != nullptr ? lilv_node_as_string (name) : "", "Quillon Audio");
    lilv_node_free (name);

    // An empty address reads as <>, the URI of the description's own file.
    LilvNode* mailbox = lilv_plugin_get_author_email (bundle.plugin);
    const std::string address = mailbox != nullptr ? lilv_node_as_string (mailbox) : "";
    lilv_node_free (mailbox);
    EXPECT_TRUE (address.empty() || address.rfind ("mailto:", 0) == 0) << address;
}

TEST (Lv2Host, SettingAParameterByItsUriChangesThatParameterAlone)
{
    const auto parameters = declaredParameters();
    ASSERT_EQ (parameters.size(), 39u);

    Bundle bundle;
    RunningPlugin plugin (bundle);
    ASSERT_TRUE (plugin.isRunning());
    plugin.run();
    auto before = plugin.savedSettings();
    ASSERT_EQ (before.count ("c2Pan"), 1u) << "the saved state holds the settings";

    for (const auto& [uri, p] : parameters)
    {
        const auto id = idOf (uri);
        SCOPED_TRACE (id);

        // A value away from the default: another item of a choice, or another point of the range.
        float value = std::fabs (p.defaultValue - 0.3f) > 0.1f ? 0.3f : 0.7f, expected = value;
        for (size_t k = 0; k < p.pointValues.size(); ++k)
            if (p.pointValues[k] != p.defaultValue)
            {
                value = p.pointValues[k];
                const bool isSwitch = p.scalePoints == std::vector<std::string> { "Off", "On" };
                expected = isSwitch ? value : (float) (k + 1) / 100.0f; // a selection stores its item's ID / 1000
                break;
            }

        plugin.set (uri, value);
        const auto after = plugin.savedSettings();

        std::set<std::string> changed;
        for (const auto& [name, text] : after)
            if (before[name] != text)
                changed.insert (name);

        if (id == "sampleRate")
        {
            // A read-out of the host's rate: the state keeps the rate the plug-in runs at.
            EXPECT_TRUE (changed.empty());
            continue;
        }

        ASSERT_EQ (changed, std::set<std::string> { id });
        EXPECT_NEAR (std::stof (after.at (id)), expected, 1.0e-6f);
        before = after;
    }
}

TEST (Lv2Host, TheHostLearnsEveryValueAtTheStartAndAfterARestore)
{
    // Hosts show what the plug-in tells them on its output: without it their controls read 0.
    const auto parameters = declaredParameters();
    Bundle bundle;
    RunningPlugin plugin (bundle);
    ASSERT_TRUE (plugin.isRunning());
    plugin.run();

    auto reported = plugin.reportedValues();
    EXPECT_EQ (reported.size(), parameters.size());
    for (const auto& [uri, p] : parameters)
        if (idOf (uri) != "sampleRate")
            EXPECT_NEAR (reported[uri], p.defaultValue, 1.0e-6f) << idOf (uri);

    // A project reopened over a playing instance: the host learns the restored values.
    const auto outputLevel = std::string (pluginUri) + ":outputLevel";
    RunningPlugin other (bundle);
    other.set (outputLevel, 0.25f);
    other.savedSettings();
    plugin.restore (other.lastSavedText());
    plugin.run();
    reported = plugin.reportedValues();
    EXPECT_EQ (reported.size(), parameters.size());
    EXPECT_NEAR (reported[outputLevel], 0.25f, 1.0e-6f);
}

TEST (Lv2Bundle, OffersTheFactoryPresetsAsPresetsOfThePlugin)
{
    const auto presets = declaredPresets();
    ASSERT_GE (presets.size(), 24u);

    std::set<std::string> labels;
    for (const auto& p : presets)
        labels.insert (p.label);
    EXPECT_EQ (labels.size(), presets.size()) << "distinct names";

    // JUCE numbers them after the programs, from 1.
    const std::string prefix = std::string (pluginUri) + ":preset";
    struct Case { const char* uri; const char* label; };
    for (auto c : { Case { "1", "Default" }, Case { "2", "Tweed Clean" }, Case { "8", "1960 Crunch" } })
    {
        const auto found = std::find_if (presets.begin(), presets.end(), [&] (const Preset& p) { return p.uri == prefix + c.uri; });
        ASSERT_NE (found, presets.end()) << c.uri;
        EXPECT_EQ (found->label, c.label);
    }

    for (auto* label : { "Oversize Chug", "Motown Vintage Bass", "Stack and Combo" })
        EXPECT_EQ (labels.count (label), 1u) << label;
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: lv2_parameter_tests LV2_DIR PLUGIN_URI\n");
        return 2;
    }

    bundleDir = argv[1];
    pluginUri = argv[2];
    return RUN_ALL_TESTS();
}
