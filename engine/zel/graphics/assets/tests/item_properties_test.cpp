// The item flags read from parameter nodes, with the inherited defaults.
#include <gtest/gtest.h>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/item_properties.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"

namespace zel::graphics::assets {
namespace {

using scenestore::parameter_collection;

std::shared_ptr<scenestore::parameter_node> node(const std::string& name) {
    auto n = scenestore::make_parameter_node();
    n->name = name;
    return n;
}

void add_flag(scenestore::parameter_node& owner, const std::string& name, bool value) {
    auto p = node(name);
    p->value_source = std::make_shared<scenestore::constant_value_source<bool>>(value);
    owner.children.insert(owner.children.end(), p);
}

TEST(item_properties, shadow_caster_and_proxy_fall_back_per_flag) {
    parameter_collection nodes;
    EXPECT_TRUE(read_is_shadow_caster(nodes, true));
    EXPECT_FALSE(read_is_shadow_proxy(nodes, false));
    auto props = node("zel_item_properties");
    add_flag(*props, "is_shadow_caster", false);
    nodes.insert(nodes.end(), props);
    EXPECT_FALSE(read_is_shadow_caster(nodes, true));
    EXPECT_TRUE(read_is_shadow_proxy(nodes, true));  // not given: the default
    add_flag(*props, "is_shadow_proxy", true);
    EXPECT_TRUE(read_is_shadow_proxy(nodes, false));
}

TEST(item_properties, ray_traced_shadow_flag) {
    struct row {
        int does_cast;  // -1 absent
        int visible;    // -1 absent
        bool has_node;
        bool inherited;
        bool expected;
    };
    const row rows[] = {
        {0, 1, true, true, false},   {1, 0, true, true, false},  {-1, -1, true, true, true},
        {-1, -1, true, false, false}, {1, 1, true, false, true}, {-1, -1, false, true, true},
        {-1, -1, false, false, false},
    };
    for (const row& r : rows) {
        parameter_collection nodes;
        if (r.has_node) {
            auto parameters = node("zel_item_parameters");
            if (r.does_cast >= 0) add_flag(*parameters, "does_cast_rt_shadow", r.does_cast != 0);
            if (r.visible >= 0) add_flag(*parameters, "is_visible", r.visible != 0);
            nodes.insert(nodes.end(), parameters);
        }
        EXPECT_EQ(read_casts_rt_shadow(nodes, r.inherited), r.expected)
            << r.does_cast << " " << r.visible << " " << r.has_node << " " << r.inherited;
        for (const char* marker : {"zel_transparency", "zel_gi_baking_exclude"}) {
            parameter_collection marked = nodes;
            auto m = node(marker);
            add_flag(*m, "anything", true);
            marked.insert(marked.end(), m);
            EXPECT_FALSE(read_casts_rt_shadow(marked, r.inherited)) << marker;
        }
    }
}

void add_text(scenestore::parameter_node& owner, const std::string& name, const std::string& value) {
    auto p = node(name);
    p->value_source = std::make_shared<scenestore::constant_value_source<std::string>>(value);
    owner.children.insert(owner.children.end(), p);
}

TEST(item_properties, light_map_settings) {
    parameter_collection nodes;
    EXPECT_FALSE(read_light_map_settings(nodes, "rock").has_light_map);
    auto light_map = node("zel_light_map");
    nodes.insert(nodes.end(), light_map);
    add_text(*light_map, "zel_light_map_texture", "texture");
    add_text(*light_map, "uv_name0", "a.uv");
    add_text(*light_map, "uv_name1", "b.uv");
    add_text(*light_map, "uv_name3", "d.uv");
    add_text(*light_map, "zel_uv_name", "ignored.uv");
    auto settings = read_light_map_settings(nodes, "rock");
    EXPECT_TRUE(settings.has_light_map);
    EXPECT_EQ(settings.batch_name, "texture");
    EXPECT_EQ(settings.texture_names, (std::vector<std::string>{"a.uv", "b.uv"}));
    add_text(*light_map, "zel_lightmap_batch_id", "batch");
    EXPECT_EQ(read_light_map_settings(nodes, "rock").batch_name, "batch");

    auto only_fallback = node("zel_light_map");
    add_text(*only_fallback, "zel_lightmap_batch_id", "batch");
    add_text(*only_fallback, "zel_uv_name", "one.uv");
    parameter_collection fallback_nodes;
    fallback_nodes.insert(fallback_nodes.end(), only_fallback);
    EXPECT_EQ(read_light_map_settings(fallback_nodes, "rock").texture_names, (std::vector<std::string>{"one.uv"}));
}

TEST(item_properties, malformed_light_map_names_the_item) {
    for (bool with_batch : {false, true}) {
        parameter_collection nodes;
        auto light_map = node("zel_light_map");
        if (with_batch) add_text(*light_map, "zel_light_map_texture", "t");
        nodes.insert(nodes.end(), light_map);
        try {
            read_light_map_settings(nodes, "statue");
            ADD_FAILURE() << "accepted";
        } catch (const exceptions::any_error& e) {
            EXPECT_NE(std::string(e.what()).find("\"statue\""), std::string::npos) << e.what();
        }
    }
}

TEST(item_properties, soft_body_marker) {
    parameter_collection nodes;
    EXPECT_FALSE(is_soft_body(nodes));
    nodes.insert(nodes.end(), node("zel_soft_body"));
    EXPECT_TRUE(is_soft_body(nodes));
}

}  // namespace
}  // namespace zel::graphics::assets
