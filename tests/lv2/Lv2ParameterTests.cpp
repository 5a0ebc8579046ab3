// The parameters an LV2 host reads from the built bundle, through lilv as hosts do:
// one distinct URI per parameter, each with its readable name, and the selections with
// their items as scale points; and the factory presets as presets of the plug-in.
//
//   lv2_parameter_tests LV2_DIR PLUGIN_URI

#include <lilv/lilv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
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

        LilvWorld* const world = lilv_world_new();
        const LilvPlugin* plugin = nullptr;

    private:
        std::vector<LilvNode*> nodes;
    };

    struct Parameter
    {
        std::string label;
        std::vector<std::string> scalePoints;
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

            LilvNodes* points = lilv_world_find_nodes (bundle.world, property, bundle.node ("http://lv2plug.in/ns/lv2core#scalePoint"), nullptr);
            LILV_FOREACH (nodes, j, points)
                p.scalePoints.push_back (bundle.labelOf (lilv_nodes_get (points, j)));
            lilv_nodes_free (points);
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
