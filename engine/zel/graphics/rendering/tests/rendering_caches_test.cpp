// The transformation-shader cache: names built from keys, one shader per
// distinct key, and refusals that leave the cache as it was.
#include "engine/zel/graphics/rendering/rendering_caches.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/rendering/tests/fake_rendering_objects.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {
namespace {

using testing::arguments_of;

class RenderingCaches : public ::testing::Test {
protected:
    transformation_shader_key key(rendering_shader_type type) const {
        transformation_shader_key k;
        k.type = type;
        k.pass_entry = &m;
        k.transformer = caches.skinning_transformer().get();
        return k;
    }

    dx::testing::device_fixture gpu{1};
    symbol_table symbols;
    testing::fake_rendering_object_factory factory;
    rendering_caches caches{*gpu.device, symbols, factory};
    testing::named_pass_entry m{"m"};
};

TEST_F(RenderingCaches, ShadersAreNamedFromTheirKeys) {
    struct name_case {
        rendering_shader_type type;
        bool n8, n10, displacement, planet, item_flag;
        const char* name;
    };
    using t = rendering_shader_type;
    const name_case cases[] = {
        {t::gbuf, false, true, false, false, false, "gbuf_skinnedm_n10"},
        {t::gbuf, true, true, false, false, false, "gbuf_skinnedm_n8"},
        {t::depth, false, false, true, true, false, "depth_skinnedm_vsdisp_planet"},
        {t::oit, false, false, false, false, false, "oit_skinnedm"},
        {t::forw, false, false, false, true, false, "forw_skinnedm_planet"},
        {t::vf, false, false, false, false, false, "vf_skinnedm"},
        {t::ab, false, false, false, false, false, "ab_skinnedm"},
        {t::abt, false, false, false, false, false, "abt_skinnedm"},
        {t::rsm, false, true, true, false, true, "rsm_skinnedm_n10_vsdisp_item"},
    };
    for (const auto& c : cases) {
        transformation_shader_key k = key(c.type);
        k.variant_n8 = c.n8;
        k.variant_n10 = c.n10;
        k.vertex_displacement = c.displacement;
        k.planet = c.planet;
        k.item_flag = c.item_flag;
        const auto& made = arguments_of(caches.get_transformation_shader(k));
        EXPECT_EQ(made.name, c.name);
        EXPECT_EQ(made.type, c.type);
        EXPECT_EQ(made.pass_entry, &m);
        EXPECT_EQ(made.transformer_fragment, &caches.skinning_transformer()->fragment());
        EXPECT_EQ(made.symbols, &symbols);
        EXPECT_EQ(made.instances, &caches.transformer_instances());
        // The stand-in device reaches feature level 11.0.
        EXPECT_FALSE(made.device_flag);
    }
    EXPECT_EQ(caches.transformation_shader_count(), std::size(cases));
}

TEST_F(RenderingCaches, TypesWithoutAPrefixAreRefusedBeforeAnythingIsMade) {
    caches.get_transformation_shader(key(rendering_shader_type::gbuf));
    for (const std::int32_t type : {1, 2, 10, -1}) {
        SCOPED_TRACE(type);
        try {
            caches.get_transformation_shader(key(static_cast<rendering_shader_type>(type)));
            ADD_FAILURE() << "the type should be refused";
        } catch (const graphics_error& e) {
            EXPECT_EQ(e.contexts().at(0)->describe(), "Unknown rendering shader type.");
        }
    }
    EXPECT_EQ(caches.transformation_shader_count(), 1u);
    EXPECT_EQ(factory.made.size(), 1u);
}

TEST_F(RenderingCaches, EqualKeysShareOneShaderAndTheItemFlagMakesKeysDiffer) {
    const transformation_shader_key plain = key(rendering_shader_type::gbuf);
    const auto first = caches.get_transformation_shader(plain);
    EXPECT_EQ(caches.get_transformation_shader(plain), first);

    // The skinned G-buffer flag follows from transformer and type: not a
    // key of its own, the first shader serves.
    transformation_shader_key skinned = plain;
    skinned.skinned_gbuffer = true;
    EXPECT_EQ(caches.get_transformation_shader(skinned), first);

    // A shader carries the item flag it was made with, so it serves only
    // items with that flag.
    transformation_shader_key flagged = plain;
    flagged.item_flag = true;
    const auto other = caches.get_transformation_shader(flagged);
    EXPECT_NE(other, first);
    EXPECT_TRUE(arguments_of(other).item_flag);
    EXPECT_FALSE(arguments_of(first).item_flag);
    EXPECT_EQ(caches.get_transformation_shader(flagged), other);

    // Every other compared field keeps keys apart.
    transformation_shader_key static_key = plain;
    static_key.transformer = caches.static_transformer().get();
    transformation_shader_key flag_4 = plain;
    flag_4.material_flag_4 = true;
    EXPECT_NE(caches.get_transformation_shader(static_key), first);
    EXPECT_NE(caches.get_transformation_shader(flag_4), first);
    EXPECT_EQ(caches.transformation_shader_count(), 4u);
}

TEST_F(RenderingCaches, AFailedCreationCachesNothingAndTheNextRequestTriesAgain) {
    factory.fail_next_shader = true;
    EXPECT_THROW(caches.get_transformation_shader(key(rendering_shader_type::forw)), graphics_error);
    EXPECT_EQ(caches.transformation_shader_count(), 0u);
    EXPECT_NE(caches.get_transformation_shader(key(rendering_shader_type::forw)), nullptr);
    EXPECT_EQ(caches.transformation_shader_count(), 1u);
}

TEST_F(RenderingCaches, TransformersAreMadeOnceWithTheDevicesFeatureLevel) {
    EXPECT_EQ(caches.static_transformer()->name(), "static");
    EXPECT_EQ(caches.skinning_transformer()->name(), "skinned");
    EXPECT_EQ(factory.transformer_symbols, &symbols);
    EXPECT_EQ(factory.transformer_services, &gpu.device->feature_level());
    EXPECT_EQ(caches.transformer_instances().device, gpu.device.get());
    EXPECT_TRUE(caches.transformer_instances().static_instances.empty());
    EXPECT_TRUE(caches.material_contexts().empty());
    EXPECT_EQ(caches.standard_states(), gpu.device->resource_factory().standard_states());
}

}  // namespace
}  // namespace zel::graphics::rendering
