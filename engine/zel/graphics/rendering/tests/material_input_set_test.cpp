// One material's joined shader inputs on the stand-in device: when the set
// is static, how the declared constants are laid out, which texture ends up
// in which slot of its resource table, and the constant bytes it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/fixed_table.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture_collection.hpp"
#include "engine/zel/graphics/rendering/alpha_test_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/glass_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/luminance_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/rendering/material_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/material_surface_shading_inputs.hpp"
#include "engine/zel/graphics/rendering/tests/material_input_fixtures.hpp"
#include "engine/zel/graphics/rendering/tests/material_set_fixtures.hpp"
#include "engine/zel/graphics/rendering/texture_blending_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/texture_detail_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/transparency_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/uv_animation_shader_inputs.hpp"
#include "engine/zel/graphics/static_constant_buffer.hpp"

namespace zel::graphics::rendering {
namespace {

using testing::device_texture_loader;
using testing::ramp_source;
using testing::resource_of;
using testing::slot_view;
using testing::texture_names;
using testing::value_node;
using float3 = math::vector<float, 3>;

// A constant value that counts how often it is advanced.
class counted_constant final : public parameter_source<float3> {
public:
    void update(float) override { ++updates; }
    bool is_constant() const override { return true; }
    observable<parameter_constant_value_changed>* constant_value_changed() override { return nullptr; }
    float3 value() const override { return {{1, 0.5f, 0.25f}}; }
    float3 value(float) override { return value(); }
    int updates = 0;
};

class MaterialInputSet : public ::testing::Test {
protected:
    assets::material_texture_lookup lookup(const scenestore::parameter_collection& item) {
        return assets::material_texture_lookup(item, textures.function());
    }

    value_node surface_node() {
        value_node node(symbols);
        node.set("diffuse_color", float3{{1, 0.5f, 0.25f}})
            .set("height_scale", 0.1f)
            .set("roughness_multiplier", 2.0f)
            .set("roughness_bias", 0.5f)
            .set("tolerance", 0.25f)
            .set("transparency", 0.5f)
            .set("luminance_normal_hdr_color", float3{{2, 2, 2}})
            .set("luminance_grazing_hdr_color", float3{{1, 0, 0}})
            .set("luminance_interpolation_exponent", 4.0f)
            .set("glass_visual_thickness", 3.0f)
            .set("glass_measured_thickess", 2.0f)
            .set("glass_incidence_reflection", 0.5f)
            .set("diffuse_weight", 1.0f)
            .set("normal_weight", 1.0f)
            .set("diffuse_tiling", 2.0f)
            .set("normal_tiling", 2.0f)
            .set("fade_out_start", 10.0f)
            .set("fade_out_end", 20.0f);
        return node;
    }

    template <class T>
    void animate(value_node& node, const char* name, T rate) {
        (*node).set_child(symbols.get(name),
                          std::make_shared<parameter_node>(std::make_shared<ramp_source<T>>(rate)));
    }

    material_input_objects surface_inputs(value_node& node) {
        material_input_objects in;
        material_surface_parameters record;
        in.surface = make_material_surface_shading_inputs(symbols, *node, lookup(material_item), record);
        return in;
    }

    std::vector<shader_variable> declarations(std::initializer_list<const char*> lines) {
        std::vector<shader_variable> out;
        for (const char* line : lines) out.push_back(parse_shader_variable(line, symbols));
        return out;
    }

    std::unique_ptr<material_shader_inputs> make_set(material_input_objects in,
                                                     std::initializer_list<const char*> constants = {
                                                         "float3 DiffuseColor", "float HeightScale"}) {
        return std::make_unique<material_shader_inputs>(std::move(in), symbols, *f.device, declarations(constants));
    }

    dx::testing::device_fixture f{1};
    symbol_table symbols;
    device_texture_loader textures{*f.device};
    scenestore::parameter_collection material_item = texture_names({{"diffuse", "rock_d.dds"}, {"normal", "rock_n.dds"}});
};

TEST_F(MaterialInputSet, StaticExactlyWhenNoConstantCanChange) {
    struct row {
        const char* what;
        std::function<material_input_objects(value_node&)> make;
        bool is_static;
    };
    const auto item = texture_names({{"alpha_test", "a.dds"}, {"transparency_map", "t.dds"}, {"luminance", "l.dds"},
                                     {"normal_and_diffuse_detail", "x.dds"}});
    const row rows[] = {
        {"constant surface", [&](value_node& n) { return surface_inputs(n); }, true},
        {"animated diffuse colour",
         [&](value_node& n) {
             animate(n, "diffuse_color", float3{{1, 1, 1}});
             return surface_inputs(n);
         },
         false},
        {"constant luminance, alpha test and transparency",
         [&](value_node& n) {
             auto in = surface_inputs(n);
             luminance_parameters l;
             in.luminance = make_luminance_shader_inputs(symbols, *n, lookup(item), l);
             in.alpha_test = make_alpha_test_shader_inputs(symbols, *n, lookup(item));
             in.transparency = make_transparency_shader_inputs(symbols, *n, lookup(item));
             return in;
         },
         true},
        {"animated transparency",
         [&](value_node& n) {
             animate(n, "transparency", 1.0f);
             auto in = surface_inputs(n);
             in.transparency = make_transparency_shader_inputs(symbols, *n, lookup(item));
             return in;
         },
         false},
        {"uv animation",
         [&](value_node& n) {
             n.set("tile_x", 2).set("tile_y", 2).set("fps", 1.0f).set("loop", 0).set("random", false);
             auto in = surface_inputs(n);
             in.uv_animation = std::make_shared<uv_animation_shader_inputs>(symbols, n.shared());
             return in;
         },
         false},
        {"texture detail",
         [&](value_node& n) {
             auto in = surface_inputs(n);
             in.texture_detail = make_texture_detail_shader_inputs(symbols, *n, lookup(item));
             return in;
         },
         false},
        {"constant glass",
         [&](value_node& n) {
             auto in = surface_inputs(n);
             in.glass = make_glass_shader_inputs(symbols, *n);
             return in;
         },
         true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        value_node node = surface_node();
        auto set = make_set(r.make(node));
        EXPECT_EQ(set->is_static(), r.is_static);
    }
    for (const char* glass : {"glass_visual_thickness", "glass_measured_thickess", "glass_incidence_reflection"}) {
        SCOPED_TRACE(glass);
        value_node node = surface_node();
        animate(node, glass, 1.0f);
        auto in = surface_inputs(node);
        in.glass = make_glass_shader_inputs(symbols, *node);
        EXPECT_FALSE(make_set(std::move(in))->is_static());
    }
}

TEST_F(MaterialInputSet, AStaticSetIsWrittenOnceAndNeverAdvanced) {
    value_node node = surface_node();
    const auto diffuse_color = std::make_shared<counted_constant>();
    (*node).set_child(symbols.get("diffuse_color"), std::make_shared<parameter_node>(diffuse_color));
    auto set = make_set(surface_inputs(node));
    ASSERT_TRUE(set->is_static());
    set->update(1.0f);
    EXPECT_EQ(diffuse_color->updates, 0);
    // The same inputs in a set that something animates are advanced.
    value_node animated = surface_node();
    (*animated).set_child(symbols.get("diffuse_color"), std::make_shared<parameter_node>(diffuse_color));
    animate(animated, "roughness_bias", 1.0f);
    auto moving = make_set(surface_inputs(animated));
    moving->update(1.0f);
    EXPECT_EQ(diffuse_color->updates, 1);

    static_constant_buffer buffer(*f.device);
    set->write_constants(buffer);
    const std::int32_t offset = set->constants().section_offset();
    set->write_constants(buffer);  // the same section again, no new one
    EXPECT_EQ(set->constants().section_offset(), offset);
    EXPECT_EQ(buffer.offset_in_bytes(), offset + static_constant_buffer::section_alignment);
    buffer.flush();

    // Read back from the stand-in's device buffer.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(
        platform::d3d12::resource_bytes(dx::native_ptr<ID3D12Resource>(buffer.gpu_buffer().native().afr_data(0))));
    const constant_buffer_entry* diffuse = set->constants().reflection()->find("DiffuseColor");
    const constant_buffer_entry* height = set->constants().reflection()->find("HeightScale");
    ASSERT_TRUE(diffuse && height);
    float3 color;
    float scale;
    std::memcpy(&color, bytes + offset + diffuse->offset, sizeof color);
    std::memcpy(&scale, bytes + offset + height->offset, sizeof scale);
    EXPECT_EQ(color, (float3{{1, 0.5f, 0.25f}}));
    EXPECT_EQ(scale, 0.1f);
}

TEST_F(MaterialInputSet, AnAnimatedSetAdvancesAndUploadsEachFrame) {
    value_node node = surface_node();
    animate(node, "diffuse_color", float3{{1, 2, 3}});
    auto set = make_set(surface_inputs(node));
    ASSERT_FALSE(set->is_static());
    static_constant_buffer buffer(*f.device);
    const constant_buffer_entry* diffuse = set->constants().reflection()->find("DiffuseColor");
    for (const float time : {1.0f, 2.0f}) {
        set->update(time);
        set->upload_constants(buffer);
        float3 color;
        std::memcpy(&color,
                    static_cast<const std::uint8_t*>(set->constants().cpu_addresses().afr_data(0)) + diffuse->offset,
                    sizeof color);
        EXPECT_EQ(color, (float3{{time, 2 * time, 3 * time}}));
    }
    EXPECT_EQ(buffer.offset_in_bytes(), 2 * static_constant_buffer::section_alignment);
}

TEST_F(MaterialInputSet, DeclaredConstantsAreLaidOutByRegisterRules) {
    value_node node = surface_node();
    auto set = make_set(surface_inputs(node), {"float a", "float b[1]", "float c[3]", "float4x4 m[2]", "float2 v",
                                                "float3 w[2]", "float3x3 r", "float last"});
    const struct {
        const char* name;
        int offset;
        int size;
    } expected[] = {
        {"a", 0, 4},    {"b", 4, 4},       // one element: placed like a scalar
        {"c", 16, 36},                      // three: from the next row, 16·n − 12 bytes
        {"m", 64, 64},                      // the array count of a matrix is ignored
        {"v", 128, 8},  {"w", 144, 28},    // a vector array starts a row
        {"r", 176, 44}, {"last", 220, 4},
    };
    const auto& entries = set->constants().reflection()->entries();
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].offset, expected[i].offset);
        EXPECT_EQ(entries[i].size, expected[i].size);
    }
    EXPECT_EQ(set->constants().size(), 224);
    // A declared constant no input provides has no updater: not written.
    EXPECT_EQ(set->updaters().find(symbols.get("a")), nullptr);
    EXPECT_NE(set->updaters().find(symbols.get("DiffuseColor")), nullptr);
}

TEST_F(MaterialInputSet, TexturesLandInTheirSlots) {
    value_node node = surface_node();
    const auto item = texture_names({{"alpha_test", "a.dds"},
                                     {"transparency_map", "t.dds"},
                                     {"displacement1", "d1.dds"},
                                     {"diffuse1", "c1.dds"},
                                     {"normal1", "n1.dds"},
                                     {"luminance1", "l1.dds"},
                                     {"detail1", "x1.dds"}});
    auto in = surface_inputs(node);
    in.alpha_test = make_alpha_test_shader_inputs(symbols, *node, lookup(item));
    in.transparency = make_transparency_shader_inputs(symbols, *node, lookup(item));
    in.texture_blending = make_texture_blending_shader_inputs(symbols, lookup(item));
    auto set = make_set(std::move(in));
    const resource_table& table = set->resources();
    ASSERT_EQ(table.count(), 24);

    // diffuse, normal, alpha test, transparency, then d1, c1, n1, l1, x1
    const auto& made = textures.made;
    ASSERT_EQ(made.size(), 9u);
    const struct {
        int slot;
        const texture* expected;
    } rows[] = {{0, made[0].get()}, {2, made[1].get()},  {4, made[3].get()}, {23, made[4].get()},
                {7, made[5].get()}, {9, made[6].get()},  {10, made[7].get()}, {11, made[8].get()}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.slot);
        const auto view = slot_view(table, r.slot);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->resource, resource_of(*r.expected));
    }
    for (const int empty : {1, 22}) {
        SCOPED_TRACE(empty);
        const auto view = slot_view(table, empty);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->resource, nullptr);
        EXPECT_EQ(view->srv.Format, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB);
        EXPECT_EQ(view->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
    }
    // Every entry received the table, so later texture changes reach it.
    EXPECT_EQ(set->inputs().surface->textures()[0].table(), &table);
    EXPECT_EQ(set->inputs().transparency->texture().table(), &table);
}

TEST_F(MaterialInputSet, TheLuminanceTextureIsReplacedOnlyByItsOwnName) {
    value_node node = surface_node();
    const auto item = texture_names({{"luminance", "l.dds"}});
    auto in = surface_inputs(node);
    luminance_parameters l;
    in.luminance = make_luminance_shader_inputs(symbols, *node, lookup(item), l);
    auto with = make_set(std::move(in));
    auto without = make_set(surface_inputs(node));
    const auto target = textures.make(DXGI_FORMAT_R16G16B16A16_FLOAT);
    const auto original = slot_view(with->resources(), 3)->resource;

    with->set_luminance_texture(symbols.get("diffuse"), make_constant_texture_parameter(target));
    EXPECT_EQ(slot_view(with->resources(), 3)->resource, original);
    without->set_luminance_texture(symbols.get("luminance"), make_constant_texture_parameter(target));
    EXPECT_EQ(slot_view(without->resources(), 3)->resource, nullptr);

    with->set_luminance_texture(symbols.get("luminance"), make_constant_texture_parameter(target));
    const auto view = slot_view(with->resources(), 3);
    EXPECT_EQ(view->resource, resource_of(*target));
    EXPECT_EQ(view->srv.Format, DXGI_FORMAT_R16G16B16A16_FLOAT);
}

// Tables of a fixed size refuse the entry beyond it instead of writing past
// their storage.
TEST_F(MaterialInputSet, FullTablesRefuseAnotherEntry) {
    std::vector<std::string> names;
    for (int i = 0; i <= 64; ++i) names.push_back("c" + std::to_string(i));
    basic_shader_constant_updater<float> updater;
    fixed_table<shader_constant_table::entry, material_shader_inputs::max_updaters> table;
    for (std::size_t i = 0; i < material_shader_inputs::max_updaters; ++i)
        table.push_back({symbols.get(names[i].c_str()), &updater});
    EXPECT_THROW(table.push_back({symbols.get(names[64].c_str()), &updater}), graphics_error);
    EXPECT_EQ(table.size(), material_shader_inputs::max_updaters);

    parameter_shader_input_texture_collection collection;
    const texture_parameter_type none;
    for (std::size_t i = 0; i < parameter_shader_input_texture_collection::capacity; ++i)
        collection.add(symbols.get(names[i].c_str()), static_cast<std::int32_t>(i), none);
    EXPECT_THROW(collection.add(symbols.get("one_more"), 16, none), graphics_error);
    EXPECT_EQ(collection.size(), parameter_shader_input_texture_collection::capacity);
    EXPECT_EQ(collection.find(symbols.get("one_more")), nullptr);
}

}  // namespace
}  // namespace zel::graphics::rendering
