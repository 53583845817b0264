// Texture parameters bound to resource-table slots, on a stand-in device:
// the views put into the table, the views rewritten in the device's
// descriptor slots when a parameter's texture changes, and the collection's
// limit of sixteen entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture_collection.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/symbol_table.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

using texture_ptr = std::shared_ptr<texture>;
using texture_source = basic_parameter_source<texture_ptr>;

// The view the stand-in holds at entry `index` of the table on `node`.
std::optional<platform::d3d12::descriptor_record> view_at(const resource_table& table, std::size_t node,
                                                          std::int32_t index) {
    return platform::d3d12::descriptor_at({static_cast<SIZE_T>(table.native().cpu_handle(node, index))});
}

ID3D12Resource* native_of(const texture& t, std::size_t node) {
    return native_ptr<ID3D12Resource>(t.native().afr_data(node));
}

class ParameterTextures : public ::testing::Test {
protected:
    texture_ptr make(DXGI_FORMAT format, std::int32_t depth = 0, std::int32_t samples = 1,
                     std::uint32_t usage = texture_desc::shader_resource) {
        texture_desc desc(format, usage, 16, 16, depth, 1, 1);
        desc.sample_count = samples;
        return std::make_shared<texture>(*f.device, 1, desc, D3D12_RESOURCE_STATE_COMMON, resource_clear_value{}, -1,
                                         0);
    }

    device_fixture f{2};
    zel::symbol_table names;
};

TEST_F(ParameterTextures, ViewsFollowTheTextureDescription) {
    const struct {
        DXGI_FORMAT format;
        std::int32_t depth;
        std::int32_t samples;
        bool cube;
        std::uint32_t view_format;
        std::int32_t dimension;
    } cases[] = {
        {DXGI_FORMAT_R32G8X24_TYPELESS, 0, 1, false, DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS, view_texture_2d},
        {DXGI_FORMAT_R32_TYPELESS, 0, 1, false, DXGI_FORMAT_R32_FLOAT, view_texture_2d},
        {DXGI_FORMAT_R24G8_TYPELESS, 0, 1, false, DXGI_FORMAT_R24_UNORM_X8_TYPELESS, view_texture_2d},
        {DXGI_FORMAT_R8G8B8A8_UNORM, 0, 4, false, DXGI_FORMAT_R8G8B8A8_UNORM, view_texture_2d_ms},
        {DXGI_FORMAT_R8G8B8A8_UNORM, 4, 1, false, DXGI_FORMAT_R8G8B8A8_UNORM, view_texture_3d},
        {DXGI_FORMAT_R16_TYPELESS, 0, 1, true, DXGI_FORMAT_R16_UNORM, view_texture_cube},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dimension);
        const auto t = make(c.format, c.depth, c.samples);
        parameter_shader_input_texture entry(2, parameter<texture_ptr>(t));
        // The entry's own view is never a cube; only add_to makes one.
        EXPECT_EQ(entry.view().format, c.view_format);
        EXPECT_EQ(entry.view().dimension, c.cube ? view_texture_2d : c.dimension);
        resource_table_desc desc(1);
        entry.add_to(desc, c.cube);
        ASSERT_EQ(desc.size(), 3);  // grown to the slot
        EXPECT_EQ(desc.set_flags(), (std::vector<bool>{false, false, true}));
        const resource_view_desc& view = desc.views()[2];
        EXPECT_EQ(view.format, c.view_format);
        EXPECT_EQ(view.dimension, c.dimension);
        EXPECT_EQ(view.a, 0);   // most detailed mip
        EXPECT_EQ(view.b, -1);  // all mips
        EXPECT_EQ(desc.resources()[2].afr_data(1), t->native().afr_data(1));
        EXPECT_EQ(desc.receivers(), (std::vector<resource_table_receiver*>{&entry}));
    }
}

TEST_F(ParameterTextures, AChangedTextureIsRewrittenInItsSlotOnEveryNode) {
    const auto first = make(DXGI_FORMAT_R8G8B8A8_UNORM);
    const auto second = make(DXGI_FORMAT_R32_TYPELESS);
    auto source = std::make_shared<texture_source>(first);
    parameter_shader_input_texture entry(1, parameter<texture_ptr>(source));

    // Before a table is received a change writes nothing anywhere.
    const auto invalid_before = platform::d3d12::invalid_descriptor_writes();
    source->set_value(second);
    source->set_value(first);
    EXPECT_FALSE(entry.table());

    resource_table_desc desc(2);
    entry.add_to(desc, false);
    const std::unique_ptr<resource_table> table = desc.create(*f.device);
    ASSERT_EQ(entry.table(), table.get());
    for (std::size_t node = 0; node < 2; ++node) {
        EXPECT_EQ(view_at(*table, node, 1)->resource, native_of(*first, node));
        EXPECT_EQ(view_at(*table, node, 1)->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
    }

    source->set_value(second);
    for (std::size_t node = 0; node < 2; ++node) {
        SCOPED_TRACE(node);
        const auto written = view_at(*table, node, 1);
        EXPECT_EQ(written->resource, native_of(*second, node));
        EXPECT_EQ(written->srv.Format, DXGI_FORMAT_R32_FLOAT);
        EXPECT_EQ(written->srv.Texture2D.MipLevels, UINT(-1));
        EXPECT_EQ(view_at(*table, node, 0)->resource, nullptr);  // the other slot stays empty
    }

    // A parameter left without a texture shows a null view of the same kind,
    // never a view of a texture it no longer holds.
    source->set_value(nullptr);
    EXPECT_EQ(view_at(*table, 0, 1)->resource, nullptr);
    EXPECT_EQ(view_at(*table, 0, 1)->srv.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(platform::d3d12::invalid_descriptor_writes(), invalid_before);
}

TEST_F(ParameterTextures, AParameterFollowingANodeFollowsTheNodesNewSource) {
    const auto first = make(DXGI_FORMAT_R8G8B8A8_UNORM);
    const auto second = make(DXGI_FORMAT_R8G8B8A8_UNORM, 8);
    auto node = std::make_shared<parameter_node>(std::make_shared<texture_source>(first));
    parameter<texture_ptr> bound;
    bound.bind(node);
    parameter_shader_input_texture entry(0, bound);
    resource_table_desc desc(1);
    entry.add_to(desc, false);
    const auto table = desc.create(*f.device);

    node->set_source(std::make_shared<texture_source>(second));
    EXPECT_EQ(view_at(*table, 1, 0)->resource, native_of(*second, 1));
    EXPECT_EQ(view_at(*table, 1, 0)->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE3D);

    // A copy starts without a table and keeps a subscription of its own.
    parameter_shader_input_texture copy(entry);
    EXPECT_FALSE(copy.table());
    EXPECT_EQ(copy.slot(), 0);
    node->set_source(std::make_shared<texture_source>(first));
    EXPECT_EQ(view_at(*table, 1, 0)->resource, native_of(*first, 1));
}

TEST_F(ParameterTextures, ACollectionFillsItsSlotsAndUpdatesEachOnItsOwn) {
    const auto a = make(DXGI_FORMAT_R8G8B8A8_UNORM);
    const auto b = make(DXGI_FORMAT_R16_TYPELESS);
    const auto c = make(DXGI_FORMAT_R8G8B8A8_UNORM);
    auto a_source = std::make_shared<texture_source>(a);
    auto b_source = std::make_shared<texture_source>(b);

    parameter_shader_input_texture_collection inputs;
    inputs.add(names.get("diffuse"), 0, parameter<texture_ptr>(a_source));
    inputs.add(names.get("normal"), 3, parameter<texture_ptr>(b_source));
    // A second entry of a name: both stay, the name finds the later one.
    inputs.add(names.get("diffuse"), 2, parameter<texture_ptr>(a_source));
    EXPECT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs.find(names.get("diffuse")), &inputs[2]);
    EXPECT_EQ(inputs.find(names.get("normal"))->slot(), 3);
    EXPECT_FALSE(inputs.find(names.get("specular")));

    resource_table_desc desc(4);
    inputs.add_to(desc);
    EXPECT_EQ(desc.receivers(), (std::vector<resource_table_receiver*>{&inputs}));
    const auto table = desc.create(*f.device);
    for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(inputs[i].table(), table.get());
    EXPECT_EQ(view_at(*table, 0, 0)->resource, native_of(*a, 0));
    EXPECT_EQ(view_at(*table, 0, 2)->resource, native_of(*a, 0));
    EXPECT_EQ(view_at(*table, 0, 3)->srv.Format, DXGI_FORMAT_R16_UNORM);

    b_source->set_value(c);
    EXPECT_EQ(view_at(*table, 1, 3)->resource, native_of(*c, 1));
    EXPECT_EQ(view_at(*table, 1, 0)->resource, native_of(*a, 1));  // other slots untouched
    EXPECT_EQ(view_at(*table, 1, 2)->resource, native_of(*a, 1));
    // One source in two slots: both follow it.
    a_source->set_value(c);
    EXPECT_EQ(view_at(*table, 1, 0)->resource, native_of(*c, 1));
    EXPECT_EQ(view_at(*table, 1, 2)->resource, native_of(*c, 1));
}

TEST_F(ParameterTextures, ASeventeenthEntryIsRefused) {
    const auto t = make(DXGI_FORMAT_R8G8B8A8_UNORM);
    auto source = std::make_shared<texture_source>(t);
    parameter_shader_input_texture_collection inputs;
    for (int i = 0; i < 16; ++i)
        inputs.add(names.get(("t" + std::to_string(i)).c_str()), i, parameter<texture_ptr>(source));
    try {
        inputs.add(names.get("t16"), 16, parameter<texture_ptr>(source));
        FAIL() << "a seventeenth entry was taken";
    } catch (const graphics_error& e) {
        EXPECT_NE(std::string(e.what()).find("Too many texture parameters in one shader input (over 16)."),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(inputs.size(), 16u);
    EXPECT_FALSE(inputs.find(names.get("t16")));

    // The sixteen still work.
    resource_table_desc desc(16);
    inputs.add_to(desc);
    const auto table = desc.create(*f.device);
    const auto other = make(DXGI_FORMAT_R8G8B8A8_UNORM);
    source->set_value(other);
    for (std::int32_t i = 0; i < 16; ++i) EXPECT_EQ(view_at(*table, 0, i)->resource, native_of(*other, 0)) << i;
}

TEST_F(ParameterTextures, TableDescriptionsGrowWithTheirDefaultAndGiveTheirDescriptorsBack) {
    resource_view_desc fallback;
    fallback.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    fallback.dimension = view_texture_2d;
    fallback.b = -1;
    resource_table_desc with_default(0, fallback);
    const auto t = make(DXGI_FORMAT_R8G8B8A8_UNORM);
    with_default.set(5, t->native(), fallback);
    EXPECT_EQ(with_default.size(), 6);
    EXPECT_EQ(with_default.set_flags(), std::vector<bool>(6, true));
    EXPECT_EQ(with_default.views()[4].format, std::uint32_t(DXGI_FORMAT_R8G8B8A8_UNORM));
    EXPECT_TRUE(with_default.resources()[4].empty());

    resource_table_desc plain(0);
    plain.set(5, t->native(), fallback);
    EXPECT_EQ(plain.set_flags(), (std::vector<bool>{false, false, false, false, false, true}));
    plain.resize(3);  // never shrinks
    EXPECT_EQ(plain.size(), 6);
    plain.add_texture(*t);
    EXPECT_EQ(plain.size(), 7);

    const std::int32_t in_use = f.device->resource_heap().in_use();
    {
        const auto table = plain.create(*f.device);
        EXPECT_EQ(table->count(), 7);
        EXPECT_EQ(f.device->resource_heap().in_use(), in_use + 7);
        EXPECT_EQ(view_at(*table, 0, 6)->resource, native_of(*t, 0));
        EXPECT_THROW(table->write(7, t->native(), fallback), graphics_error);
    }
    EXPECT_EQ(f.device->resource_heap().in_use(), in_use);
}

}  // namespace
