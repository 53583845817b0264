#include "engine/zel/graphics/assets/deferred_vertex_buffer_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/basic_vertex_buffer.hpp"
#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/index_buffer.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/rendering/blas_creation_descriptor.hpp"
#include "engine/zel/graphics/rendering/ia_bindings_generator.hpp"
#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/rendering/rt_material_geometrical_build_info.hpp"
#include "engine/zel/graphics/rendering/tests/stub_geometry.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::assets;
using zel::graphics::dx::native_ptr;
using zel::graphics::dx::testing::device_fixture;
using zel::graphics::rendering::ia_bindings_generator;
using zel::graphics::rendering::testing::stub_geometry;

constexpr std::size_t mib = 1024 * 1024;
constexpr std::int32_t r32_float = 41;      // 4 bytes
constexpr std::int32_t r32g32_float = 16;   // 8 bytes
constexpr std::int32_t r32g32b32_float = 6;  // 12 bytes

struct element {
    const char* name;
    std::int32_t format;
    std::int32_t slot;
};

class recording_blas final : public rendering::blas_receiver {
public:
    void add_blas(const rendering::blas_creation_descriptor& d) override { descriptors.push_back(d); }
    std::vector<rendering::blas_creation_descriptor> descriptors;
};

class recording_rt_materials final : public rendering::rt_material_receiver {
public:
    void add_geometrical_build_info(const rendering::rt_material_geometrical_build_info& r) override {
        records.push_back(r);
    }
    std::vector<rendering::rt_material_geometrical_build_info> records;
};

const std::byte* bytes_of(const native_resource& resource) {
    return platform::d3d12::resource_bytes(native_ptr<ID3D12Resource>(resource.afr_data(0)));
}

class DeferredVertexBufferBuilder : public ::testing::Test {
protected:
    input_layout_desc layout(const std::vector<element>& elements) {
        input_layout_desc out;
        input_layout_builder b(symbols, static_cast<std::int32_t>(elements.size()));
        for (const element& e : elements) b.add_element(e.name, 0, e.format, e.slot, false, 0);
        b.build(out);
        return out;
    }

    // A context of `vertices` vertices whose stream s bytes all hold
    // `fill` + s, with one triangle-list target.
    vertex_buffer_builder_context& queue(const input_layout_desc& l, std::int32_t vertices, std::uint8_t fill,
                                         std::vector<std::uint16_t> indices = {0, 1, 2},
                                         std::shared_ptr<stub_geometry> geometry = nullptr) {
        vertex_buffer_builder_context c;
        for (std::int32_t s = 0; s < l.m_stream_count; ++s)
            c.stream_data.emplace_back(static_cast<std::size_t>(l.m_strides[static_cast<std::size_t>(s)]) *
                                           static_cast<std::size_t>(vertices),
                                       static_cast<std::uint8_t>(fill + s));
        c.layout = l;
        c.vertex_count = vertices;
        c.index_ranges = {0, static_cast<std::uint32_t>(indices.size())};
        c.indices = std::move(indices);
        targets.push_back(std::make_unique<ia_bindings_generator>(*fixture.device, symbols, 4));
        c.targets.push_back(targets.back().get());
        c.target_topologies.push_back(4);
        c.geometry = std::move(geometry);
        builder.contexts.push_back(std::move(c));
        return builder.contexts.back();
    }

    std::shared_ptr<stub_geometry> geometry(const char* name, std::int32_t transparency = 0, std::int32_t kind = 0,
                                            bool skinned = false) {
        auto g = std::make_shared<stub_geometry>();
        g->name_ = symbols.get(name);
        rendering::material_fields fields;
        fields.transparency = transparency;
        fields.luminance = kind;
        fields.planet = kind == 3;
        g->material_ = std::make_shared<rendering::material>(std::move(fields), rendering::material_reload_services{});
        g->skinned_ = skinned;
        return g;
    }

    const basic_vertex_buffer& stream_of(const ia_bindings_generator& target, std::size_t stream = 0) {
        return dynamic_cast<const basic_vertex_buffer&>(*target.vertex_buffers().at(stream));
    }

    device_fixture fixture{1};
    zel::symbol_table symbols;
    recording_blas blas;
    recording_rt_materials rt_materials;
    std::vector<std::unique_ptr<ia_bindings_generator>> targets;
    deferred_vertex_buffer_builder builder{*fixture.device, &blas, &rt_materials};
};

TEST_F(DeferredVertexBufferBuilder, NoContextsCreateNoBuffer) {
    const std::size_t before = platform::d3d12::live_resource_count();
    builder.build();
    EXPECT_EQ(platform::d3d12::live_resource_count(), before);
    EXPECT_TRUE(blas.descriptors.empty());
    EXPECT_TRUE(rt_materials.records.empty());
}

TEST_F(DeferredVertexBufferBuilder, ThirtyThirtyAndTenMibOfOneLayoutMakeTwoRanges) {
    const input_layout_desc l = layout({{"PSIZE", r32_float, 0}});
    const std::int32_t per_30 = static_cast<std::int32_t>(30 * mib / 4);
    const std::int32_t per_10 = static_cast<std::int32_t>(10 * mib / 4);
    queue(l, per_30, 0x10);
    queue(l, per_30, 0x20);
    queue(l, per_10, 0x30);
    builder.build();

    const auto& a = stream_of(*targets[0]);
    const auto& b = stream_of(*targets[1]);
    const auto& c = stream_of(*targets[2]);
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    EXPECT_EQ(a.size(), static_cast<std::int32_t>(60 * mib));
    EXPECT_EQ(c.size(), static_cast<std::int32_t>(10 * mib));
    EXPECT_EQ(targets[0]->base_vertex, 0);
    EXPECT_EQ(targets[1]->base_vertex, per_30);
    EXPECT_EQ(targets[2]->base_vertex, 0);
    EXPECT_EQ(targets[1]->first_index, 3);
    EXPECT_EQ(targets[2]->first_index, 0);
    // Read back: the second context's vertices follow the first's.
    const std::byte* shared = bytes_of(a.native_buffer());
    EXPECT_EQ(std::to_integer<int>(shared[0]), 0x10);
    EXPECT_EQ(std::to_integer<int>(shared[30 * mib - 1]), 0x10);
    EXPECT_EQ(std::to_integer<int>(shared[30 * mib]), 0x20);
    EXPECT_EQ(std::to_integer<int>(bytes_of(c.native_buffer())[0]), 0x30);
}

TEST_F(DeferredVertexBufferBuilder, ExactlySixtyFourMibStaysOneRange) {
    const input_layout_desc l = layout({{"PSIZE", r32_float, 0}});
    queue(l, static_cast<std::int32_t>(32 * mib / 4), 1);
    queue(l, static_cast<std::int32_t>(32 * mib / 4), 2);
    builder.build();
    EXPECT_EQ(&stream_of(*targets[0]), &stream_of(*targets[1]));
    EXPECT_EQ(stream_of(*targets[0]).size(), 67108864);
}

TEST_F(DeferredVertexBufferBuilder, EightyMibAloneGetsBuffersOfItsOwn) {
    const input_layout_desc l = layout({{"PSIZE", r32_float, 0}});
    queue(l, 2, 1);
    queue(l, static_cast<std::int32_t>(80 * mib / 4), 2);
    builder.build();
    const auto& small = stream_of(*targets[0]);
    const auto& large = stream_of(*targets[1]);
    EXPECT_NE(&small, &large);
    EXPECT_EQ(large.size(), static_cast<std::int32_t>(80 * mib));
    EXPECT_EQ(small.size(), 8);
    EXPECT_EQ(targets[1]->base_vertex, 0);
}

TEST_F(DeferredVertexBufferBuilder, DifferentLayoutsNeverShareAndEqualLayoutsMeetAfterSorting) {
    const input_layout_desc one = layout({{"PSIZE", r32_float, 0}});
    const input_layout_desc two = layout({{"SV_Position", r32g32b32_float, 0}});
    queue(one, 4, 1);
    queue(two, 4, 2);
    queue(one, 4, 3);
    builder.build();
    EXPECT_EQ(&stream_of(*targets[0]), &stream_of(*targets[2]));
    EXPECT_NE(&stream_of(*targets[0]), &stream_of(*targets[1]));
    for (std::size_t i = 1; i < builder.contexts.size(); ++i)
        EXPECT_LE(builder.contexts[i - 1].layout.m_hash, builder.contexts[i].layout.m_hash);
}

TEST_F(DeferredVertexBufferBuilder, BaseVerticesAndFirstIndicesAreTheSumsBeforeEachContext) {
    const input_layout_desc l = layout({{"PSIZE", r32_float, 0}, {"TANGENT", r32g32_float, 1}});
    for (std::uint8_t i = 0; i < 7; ++i) {
        std::vector<std::uint16_t> indices(3u * (i + 1u));
        std::iota(indices.begin(), indices.end(), std::uint16_t{0});
        queue(l, 10 + i, static_cast<std::uint8_t>(0x40 + 2 * i), indices);
    }
    builder.build();

    std::int32_t vertices = 0;
    std::int32_t indices = 0;
    for (std::size_t k = 0; k < builder.contexts.size(); ++k) {
        SCOPED_TRACE(k);
        const vertex_buffer_builder_context& c = builder.contexts[k];
        const ia_bindings_generator& t = *c.targets[0];
        EXPECT_EQ(t.base_vertex, vertices);
        EXPECT_EQ(t.first_index, indices);
        // One buffer per stream, in stream order.
        ASSERT_EQ(t.vertex_buffers().size(), 2u);
        EXPECT_EQ(stream_of(t, 1).layout().m_strides[0], 8);
        ASSERT_NE(t.index_buffer, nullptr);
        EXPECT_EQ(t.index_buffer->ranges(), c.index_ranges);
        EXPECT_EQ(t.index_buffer->index_count(), static_cast<std::int32_t>(c.indices.size()));
        EXPECT_EQ(t.index_buffer->format(), DXGI_FORMAT_R16_UINT);
        // Each context's vertices and indices, unchanged, where the sums say.
        const std::byte* second_stream = bytes_of(stream_of(t, 1).native_buffer());
        EXPECT_EQ(std::to_integer<std::uint8_t>(second_stream[static_cast<std::size_t>(vertices) * 8]),
                  c.stream_data[1][0]);
        std::vector<std::uint16_t> read(c.indices.size());
        std::memcpy(read.data(), bytes_of(t.index_buffer->gpu_buffer()->native()) + 2 * indices, 2 * read.size());
        EXPECT_EQ(read, c.indices);
        vertices += c.vertex_count;
        indices += static_cast<std::int32_t>(c.indices.size());
    }
    // All seven share one index buffer of every index.
    EXPECT_EQ(builder.contexts[5].targets[0]->index_buffer->gpu_buffer(),
              builder.contexts[6].targets[0]->index_buffer->gpu_buffer());
    EXPECT_EQ(builder.contexts[6].targets[0]->index_buffer->size(), indices * 2);
}

TEST_F(DeferredVertexBufferBuilder, StreamDataShorterThanItsVerticesIsRefusedNotOverread) {
    const input_layout_desc l = layout({{"PSIZE", r32_float, 0}});
    queue(l, 4, 1).stream_data[0].resize(12);
    EXPECT_THROW(builder.build(), graphics_error);
}

TEST_F(DeferredVertexBufferBuilder, QuadTargetsTakeTheQuadIndexBuffer) {
    const input_layout_desc l = layout({{"PSIZE", r32_float, 0}});
    for (int i = 0; i < 2; ++i) {
        vertex_buffer_builder_context& c = queue(l, 4, 1);
        c.quad_indices = {0, 1, 2, 3, 0, 1, 2, 3};
        targets.push_back(std::make_unique<ia_bindings_generator>(*fixture.device, symbols, 36));
        c.targets.push_back(targets.back().get());
        c.target_topologies.push_back(36);
    }
    builder.build();
    const ia_bindings_generator& second_quads = *builder.contexts[1].targets[1];
    EXPECT_EQ(second_quads.first_index, 8);
    EXPECT_EQ(second_quads.index_buffer->ranges(), (std::vector<std::uint32_t>{0, 8}));
    EXPECT_EQ(second_quads.index_buffer->index_count(), 16);
    EXPECT_NE(second_quads.index_buffer->gpu_buffer(), builder.contexts[1].targets[0]->index_buffer->gpu_buffer());
    EXPECT_EQ(builder.contexts[1].targets[0]->first_index, 3);
}

TEST_F(DeferredVertexBufferBuilder, AQuadTargetWithoutQuadIndicesIsACheckFailure) {
    const input_layout_desc l = layout({{"PSIZE", r32_float, 0}});
    vertex_buffer_builder_context& c = queue(l, 4, 1);
    c.target_topologies[0] = 36;
    zel::testing::log_capture log;
    try {
        builder.build();
        ADD_FAILURE() << "built";
    } catch (const zel::exceptions::any_error& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("Unexpected condition: no quad indices.\n\nCheck failed!\n\nFile: "
                             "engine/zel/graphics/assets/deferred_vertex_buffer_builder\n",
                             0),
                  0u)
            << what;
        EXPECT_NE(what.find("Expression: buffer_for_quad_indices"), std::string::npos);
    }
}

TEST_F(DeferredVertexBufferBuilder, OnlyIntegerIndexFormatsHaveASize) {
    EXPECT_EQ(index_format_size(DXGI_FORMAT_R32_UINT), 4);
    EXPECT_EQ(index_format_size(DXGI_FORMAT_R32_SINT), 4);
    EXPECT_EQ(index_format_size(DXGI_FORMAT_R16_UINT), 2);
    EXPECT_EQ(index_format_size(DXGI_FORMAT_R16_SINT), 2);

    const input_layout_desc l = layout({{"PSIZE", r32_float, 0}});
    queue(l, 4, 1, {0, 1, 2, 3});
    builder.index_format = DXGI_FORMAT_R8G8_UNORM;
    zel::testing::log_capture log;
    try {
        builder.build();
        ADD_FAILURE() << "built";
    } catch (const zel::exceptions::any_error& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("DXGI format used for index buffer is not supported\n\nCheck failed!\n\nFile: ", 0), 0u)
            << what;
        EXPECT_EQ(what.find("Expression:"), std::string::npos);
    }
}

TEST_F(DeferredVertexBufferBuilder, RayTracingInputsFollowTheLayoutAndTheMaterial) {
    const struct {
        const char* name;
        std::vector<element> elements;
        std::int32_t transparency;
        std::int32_t kind;
        bool skinned;
        bool record;
        bool descriptor;
    } rows[] = {
        {"positions and texture coordinates", {{"SV_Position", r32g32b32_float, 0}, {"TEXCOORD", r32g32_float, 1}},
         0, 0, false, true, true},
        {"no TEXCOORD", {{"SV_Position", r32g32b32_float, 0}}, 0, 0, false, false, true},
        {"no SV_Position", {{"TEXCOORD", r32g32_float, 0}}, 0, 0, false, true, false},
        {"skinned", {{"SV_Position", r32g32b32_float, 0}, {"TEXCOORD", r32g32_float, 1}}, 0, 0, true, true, false},
        {"transparent", {{"SV_Position", r32g32b32_float, 0}, {"TEXCOORD", r32g32_float, 1}}, 1, 0, false, false,
         false},
        {"planet", {{"SV_Position", r32g32b32_float, 0}, {"TEXCOORD", r32g32_float, 1}}, 0, 3, false, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        blas.descriptors.clear();
        rt_materials.records.clear();
        builder.contexts.clear();
        queue(layout(r.elements), 5, 1, {0, 1, 2}, geometry("mesh", r.transparency, r.kind, r.skinned));
        builder.build();
        EXPECT_EQ(rt_materials.records.size(), r.record ? 1u : 0u);
        EXPECT_EQ(blas.descriptors.size(), r.descriptor ? 1u : 0u);
    }
}

TEST_F(DeferredVertexBufferBuilder, DescriptorsAndRecordsPointIntoTheSharedBuffers) {
    const input_layout_desc l = layout({{"TEXCOORD", r32g32_float, 0},
                                        {"SV_Position", r32g32b32_float, 1},
                                        {"LIGHT_MAP_TEXCOORD", r32g32_float, 0}});
    auto first = geometry("rock");
    auto twin = geometry("rock");
    auto other = geometry("tree");
    queue(l, 6, 1, {0, 1, 2, 3, 4, 5}, first).index_ranges = {0, 3, 6};
    queue(l, 4, 2, {0, 1, 2}, other);
    queue(l, 7, 3, {0, 1, 2}, twin);
    builder.build();

    // One descriptor per name; the twin shares the first's.
    ASSERT_EQ(blas.descriptors.size(), 2u);
    ASSERT_EQ(rt_materials.records.size(), 3u);
    for (const auto& d : blas.descriptors) {
        const auto& g = std::get<1>(d.geometries.front());
        const auto found = std::find_if(builder.contexts.begin(), builder.contexts.end(),
                                        [&](const vertex_buffer_builder_context& c) { return c.geometry == g; });
        ASSERT_NE(found, builder.contexts.end());
        const vertex_buffer_builder_context* c = &*found;
        const ia_bindings_generator& t = *c->targets[0];
        const auto& positions = stream_of(t, 1);
        EXPECT_EQ(d.triangles.vertex_format, 6);
        EXPECT_EQ(d.triangles.vertex_stride, 12u);
        EXPECT_FALSE(d.allow_update);
        EXPECT_EQ(d.triangles.index_count, c->index_ranges[1]);
        EXPECT_EQ(d.triangles.vertex_count, static_cast<std::uint32_t>(c->vertex_count));
        EXPECT_EQ(d.triangles.vertex_addresses.afr_data(0),
                  positions.gpu_addresses().afr_data(0) + static_cast<std::uint64_t>(t.base_vertex) * 12);
        EXPECT_EQ(d.triangles.index_addresses.afr_data(0),
                  t.index_buffer->gpu_addresses().afr_data(0) + static_cast<std::uint64_t>(t.first_index) * 2);
        EXPECT_EQ(d.geometries.size(), g == other ? 1u : 2u);
    }
    for (const auto& r : rt_materials.records) {
        EXPECT_NE(r.texcoord_buffer, nullptr);
        EXPECT_EQ(r.texcoord_stride, 16);
        EXPECT_EQ(r.light_map_texcoord_buffer, r.texcoord_buffer);
        EXPECT_EQ(r.position_stride, 12);
        EXPECT_EQ(r.position_base_vertex, r.texcoord_base_vertex);
    }
}

}  // namespace
