// Descriptor table descriptions: the views derived from textures and
// buffers, growth by index, shared one-sampler tables, and unordered target
// tables with their inline references.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/basic_vertex_buffer.hpp"
#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/sampler_table_desc.hpp"
#include "engine/zel/graphics/tests/fake_command_list.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/unordered_target_table_desc.hpp"
#include "engine/zel/symbol_table.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

bool same_view(const resource_view_desc& a, const resource_view_desc& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class DescriptorTables : public ::testing::Test {
protected:
    std::unique_ptr<texture> make_texture(std::int32_t format, std::uint32_t usage, std::int32_t depth,
                                          std::int32_t samples, std::int32_t array_size = 1) {
        texture_desc desc(static_cast<DXGI_FORMAT>(format), usage, 16, 16, depth, 1, array_size);
        desc.sample_count = samples;
        return std::make_unique<texture>(*f.device, 1, desc, 0, nullptr);
    }

    device_fixture f{1};
};

TEST_F(DescriptorTables, ShaderResourceViewsDerivedFromTextures) {
    constexpr auto shader = texture_desc::shader_resource;
    constexpr auto target = texture_desc::shader_resource | texture_desc::render_target;
    constexpr auto depth = texture_desc::shader_resource | texture_desc::depth_stencil;
    const struct {
        std::int32_t format;
        std::uint32_t usage;
        std::int32_t depth, samples;
        std::uint32_t view_format;
        std::int32_t kind;
        D3D12_SRV_DIMENSION native_kind;
    } cases[] = {
        {44, depth, 0, 1, 46, 4, D3D12_SRV_DIMENSION_TEXTURE2D},       // R24G8 typeless read as R24 unorm
        {39, depth, 0, 1, 41, 4, D3D12_SRV_DIMENSION_TEXTURE2D},       // R32 typeless read as R32 float
        {28, target, 0, 4, 28, 6, D3D12_SRV_DIMENSION_TEXTURE2DMS},    // multisampled
        {28, shader, 16, 1, 28, 8, D3D12_SRV_DIMENSION_TEXTURE3D},     // a volume
    };
    resource_table_desc desc(4);
    std::vector<std::unique_ptr<texture>> textures;
    for (const auto& c : cases) {
        textures.push_back(make_texture(c.format, c.usage, c.depth, c.samples));
        desc.add_texture(*textures.back());
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const resource_view_desc& v = desc.views()[i];
        EXPECT_EQ(v.format, cases[i].view_format) << i;
        EXPECT_EQ(v.dimension, cases[i].kind) << i;
        EXPECT_EQ(v.a, 0) << i;   // most detailed mip
        EXPECT_EQ(v.b, -1) << i;  // all mips
        float clamp;
        std::memcpy(&clamp, &v.c, sizeof clamp);
        EXPECT_EQ(clamp, 0.0f) << i;
        EXPECT_TRUE(desc.set_flags()[i]) << i;
    }
    auto table = desc.create(*f.device);
    ASSERT_EQ(table->count(), 4);
    for (std::int32_t i = 0; i < table->count(); ++i) {
        const auto slot = descriptor_slot(table->native().cpu_handle(0, i));
        ASSERT_TRUE(slot) << i;
        EXPECT_EQ(slot->srv.ViewDimension, cases[i].native_kind) << i;
        EXPECT_EQ(static_cast<std::uint32_t>(slot->srv.Format), cases[i].view_format) << i;
    }

    auto single = make_texture_resource_table(*f.device, *textures[0]);
    ASSERT_EQ(single->count(), 1);
    EXPECT_EQ(descriptor_slot(single->native().cpu_handle(0, 0))->srv.Format, 46);
}

TEST_F(DescriptorTables, SettingPastTheEndGrowsWithTheDefaultView) {
    resource_view_desc default_view{};
    default_view.format = 28;
    default_view.dimension = 5;
    default_view.e = 3;
    resource_view_desc explicit_view{};
    explicit_view.format = 2;
    auto texture = make_texture(28, texture_desc::shader_resource, 0, 1);

    for (const bool with_default : {true, false}) {
        resource_table_desc desc = with_default ? resource_table_desc(0, default_view) : resource_table_desc(0);
        desc.set(5, texture->native(), explicit_view);
        ASSERT_EQ(desc.size(), 6) << with_default;
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(desc.resources()[i].empty()) << i;
            EXPECT_EQ(desc.set_flags()[i], with_default) << i;
            if (with_default) EXPECT_TRUE(same_view(desc.views()[i], default_view)) << i;
            else EXPECT_EQ(desc.views()[i].format, 0u) << i;
        }
        EXPECT_TRUE(desc.set_flags()[5]);
        EXPECT_TRUE(same_view(desc.views()[5], explicit_view));
        EXPECT_FALSE(desc.resources()[5].empty());
        // Setting inside the description overwrites without growing.
        desc.set(2, texture->native(), explicit_view);
        EXPECT_EQ(desc.size(), 6);
        EXPECT_TRUE(desc.set_flags()[2]);
    }
}

TEST_F(DescriptorTables, BufferViewsCoverTheWholeBufferInWholeElements) {
    buffer data(*f.device, 1, buffer_desc{100, 0}, 0, nullptr);
    zel::symbol_table symbols;
    input_layout_builder layout_builder(symbols, 1);
    layout_builder.add_element("POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, false, 0);
    input_layout_desc layout;
    layout_builder.build(layout);
    basic_vertex_buffer vertices(*f.device, nullptr, 120, std::move(layout), 10, false);

    resource_table_desc desc(2);
    desc.add_buffer(data, 16);
    desc.add_vertex_buffer(vertices, 4);
    const resource_view_desc& structured = desc.views()[0];
    EXPECT_EQ(structured.format, 0u);
    EXPECT_EQ(structured.dimension, 11);
    EXPECT_EQ(structured.a, 0);   // first element
    EXPECT_EQ(structured.b, 6);   // 100 / 16, rounded down
    EXPECT_EQ(structured.c, 16);  // stride
    EXPECT_EQ(desc.views()[1].b, 30);  // 10 vertices of 12 bytes in 4-byte elements
    EXPECT_EQ(desc.resources()[1].afr_data(0), vertices.native_buffer().afr_data(0));

    auto table = desc.create(*f.device);
    const auto slot = descriptor_slot(table->native().cpu_handle(0, 0));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->srv.ViewDimension, D3D12_SRV_DIMENSION_BUFFER);
    EXPECT_EQ(slot->srv.Buffer.NumElements, 6u);
    EXPECT_EQ(slot->srv.Buffer.StructureByteStride, 16u);

    // A stride of zero would divide by zero.
    EXPECT_THROW(desc.add_buffer(data, 0), graphics_error);
    EXPECT_EQ(desc.size(), 2);
}

TEST_F(DescriptorTables, CreatedTablesAreToldToTheReceiversInOrder) {
    struct receiver : resource_table_receiver {
        receiver(std::vector<int>& order, int id) : order(order), id(id) {}
        void receive(const resource_table& table) override {
            order.push_back(id);
            last = &table;
        }
        std::vector<int>& order;
        int id;
        const resource_table* last = nullptr;
    };
    std::vector<int> order;
    receiver first(order, 1), second(order, 2);
    resource_table_desc desc(1);
    desc.add_empty(resource_view_desc{});
    desc.add_receiver(second);
    desc.add_receiver(first);
    auto table = desc.create(*f.device);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(first.last, table.get());
}

TEST_F(DescriptorTables, SharedSamplerTablesComeFromTheCacheByTheFirstSampler) {
    sampler_table_cache& cache = f.device->resource_factory().sampler_tables();
    sampler_desc point;
    point.filter = 0;
    sampler_desc wrapped;
    wrapped.address_u = 1;

    sampler_table_desc first(2);
    first.add(point);
    first.add(wrapped);
    sampler_table_desc second(1);
    second.add(point);
    const auto a = first.create_shared(cache);
    const auto b = second.create_shared(cache);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->count(), 1);  // only the first sampler is used
    EXPECT_EQ(f.device->resource_factory().sampler_table(point), a);

    sampler_table_desc other(1);
    other.add(wrapped);
    EXPECT_NE(other.create_shared(cache), a);
    EXPECT_THROW(sampler_table_desc(0).create_shared(cache), graphics_error);

    auto owned = first.create(*f.device);
    ASSERT_EQ(owned->count(), 2);
    EXPECT_EQ(descriptor_slot(owned->table().cpu_handle(0, 1))->sampler_desc.AddressU, 1);
}

TEST_F(DescriptorTables, UnorderedViewsDerivedFromTextures) {
    constexpr auto usage = texture_desc::shader_resource | texture_desc::unordered_access;
    auto srgb = make_texture(29, usage, 0, 1);
    auto volume = make_texture(28, usage, 32, 1);
    unordered_target_table_desc desc(2);
    desc.add_texture(*srgb);
    desc.add_texture(*volume);
    ASSERT_EQ(desc.size(), 2);
    ASSERT_EQ(desc.counters().size(), 2u);
    EXPECT_TRUE(desc.counters()[0].empty());
    const unordered_view_desc& flat = desc.views()[0];
    EXPECT_EQ(flat.format, 28u);  // unordered access has no sRGB
    EXPECT_EQ(flat.dimension, 4);
    EXPECT_EQ((std::array{flat.a, flat.b, flat.c, flat.d, flat.e}), (std::array{0, 0, 0, 0, 1}));
    const unordered_view_desc& deep = desc.views()[1];
    EXPECT_EQ(deep.dimension, 8);
    EXPECT_EQ((std::array{deep.a, deep.b, deep.c, deep.d, deep.e}), (std::array{0, 0, 0, 0, 32}));

    auto table = desc.create(*f.device);
    EXPECT_EQ(table->count(), 2);
    const auto slot = descriptor_slot(table->native().table.cpu_handle(0, 0));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->uav.Format, 28);
    EXPECT_EQ(table->resource(1).afr_data(0), volume->native().afr_data(0));

    auto single = make_unordered_target_table(*f.device, *srgb);
    EXPECT_EQ(single->count(), 1);
}

TEST_F(DescriptorTables, ClearingRecordsEveryEntryInOrder) {
    auto a = make_texture(28, texture_desc::unordered_access, 0, 1);
    auto b = make_texture(2, texture_desc::unordered_access, 0, 1);
    unordered_target_table_desc desc(2);
    desc.add_texture(*a);
    desc.add_texture(*b);
    auto table = desc.create(*f.device);
    zel::graphics::testing::fake_command_list list;
    const float values[4] = {0.5f, 1.0f, 2.0f, 4.0f};
    table->clear(list, values);
    ASSERT_EQ(list.uav_clears.size(), 2u);
    EXPECT_EQ(list.uav_clears[0].index, 0);
    EXPECT_EQ(list.uav_clears[0].resource, a->native().afr_data(0));
    EXPECT_EQ(list.uav_clears[1].index, 1);
    EXPECT_EQ(list.uav_clears[1].resource, b->native().afr_data(0));
    EXPECT_EQ(list.uav_clears[1].values, (std::array{0.5f, 1.0f, 2.0f, 4.0f}));
}

TEST_F(DescriptorTables, AnUnorderedTargetTableHoldsTwelveEntriesAndRefusesMore) {
    auto t = make_texture(28, texture_desc::unordered_access, 0, 1);
    const std::int32_t visible_before = f.device->resource_heap().in_use();
    const std::int32_t staging_before = f.device->staging_resource_heap().in_use();

    unordered_target_table_desc full(12);
    for (int i = 0; i < 12; ++i) full.add_texture(*t);
    {
        auto table = full.create(*f.device);
        EXPECT_EQ(table->count(), 12);
        EXPECT_EQ(table->resource(11).afr_data(0), t->native().afr_data(0));
        EXPECT_EQ(f.device->resource_heap().in_use(), visible_before + 12);
        EXPECT_EQ(f.device->staging_resource_heap().in_use(), staging_before + 12);
    }
    // Destroyed: both heaps have their descriptors back.
    EXPECT_EQ(f.device->resource_heap().in_use(), visible_before);
    EXPECT_EQ(f.device->staging_resource_heap().in_use(), staging_before);

    full.add_texture(*t);
    try {
        full.create(*f.device);
        FAIL() << "13 entries were accepted";
    } catch (const graphics_error& e) {
        EXPECT_NE(std::string(e.what()).find("13"), std::string::npos) << e.what();
    }
    EXPECT_EQ(f.device->resource_heap().in_use(), visible_before);
    EXPECT_EQ(f.device->staging_resource_heap().in_use(), staging_before);

    // A table made directly from too many entries gives the device's
    // descriptors back before it refuses.
    std::vector<native_resource> resources(13, t->native());
    const native_unordered_table native = f.device->allocate_unordered_target_table(13);
    EXPECT_THROW(unordered_target_table(*f.device, 13, native, resources.data()), graphics_error);
    EXPECT_EQ(f.device->resource_heap().in_use(), visible_before);
}

}  // namespace
