// The renderer-wide tools built on the stand-in device with one and two GPU
// nodes: stream sizes, the shared samplers and root signatures, the
// structured buffer pairs, the half-float conversion and the registrations.
#include "engine/zel/graphics/rendering/rendering_tools/rendering_tools.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/framebuffer_desc.hpp"
#include "engine/zel/graphics/platform.hpp"
#include "engine/zel/graphics/rendering/rendering_tools/render_target_transition.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/rendering/tests/fake_rendering_objects.hpp"
#include "engine/zel/symbol_table.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr std::uint32_t mib = 1024 * 1024;

// A stand-in machine of `nodes` GPU nodes, a device using all of them and
// the services the rendering tools look up.
class tools_machine {
public:
    explicit tools_machine(std::uint32_t nodes)
        : machine_(dx::testing::machine_with_nodes(nodes)), adapters_(dx::testing::enumerate_adapters()) {
        services.add(&symbols);
        services.add(&platform_record);
        services.add(&options);
        services.add<rendering_object_factory>(&factory);
        dx::dx_device_creation_parameters p;
        p.adapter = adapters_.adapters.front().get();
        p.max_gpu_count = 4;
        device = std::make_unique<dx::dx_device>(services, p);
        services.add<graphics::device>(device.get());
    }
    ~tools_machine() { device.reset(); }

    symbol_table symbols;
    graphics::platform platform_record;
    rendering_options options;
    testing::fake_rendering_object_factory factory;
    zel::globals services;
    std::unique_ptr<dx::dx_device> device;

private:
    ::platform::scoped_machine machine_;
    dx::testing::machine_adapters adapters_;
};

D3D12_SAMPLER_DESC sampler_on(const sampler_table& table, std::size_t node, std::int32_t index) {
    const auto slot = dx::testing::descriptor_slot(table.table().cpu_handle(node, index));
    EXPECT_TRUE(slot.has_value());
    return slot ? slot->sampler_desc : D3D12_SAMPLER_DESC{};
}

TEST(RenderingTools, BuildOnOneAndTwoNodes) {
    struct node_case {
        std::uint32_t nodes;
        std::int32_t filtering, anisotropy;
        float bias;
        D3D12_FILTER filter;
        UINT expected_anisotropy;
        float expected_bias;
    };
    const node_case cases[] = {
        {1, texture_filter::anisotropic, 8, -0.5f, static_cast<D3D12_FILTER>(85), 8, -0.5f},
        {2, texture_filter::bilinear, 8, -0.5f, static_cast<D3D12_FILTER>(20), 16, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nodes);
        tools_machine m(c.nodes);
        m.options.texture_filtering = c.filtering;
        m.options.max_anisotropy = c.anisotropy;
        m.options.mip_bias = c.bias;
        const rendering_tools tools(m.services);
        ASSERT_EQ(m.device->afr().node_count, static_cast<std::int32_t>(c.nodes));

        const std::uint32_t sizes[] = {3 * mib, 25 * mib, 2 * mib, c.nodes * 4 * mib, 1 * mib};
        for (std::size_t i = 0; i < rendering_tools::stream_source_count; ++i) {
            EXPECT_EQ(tools.constant_stream_sources[i]->stream().size(), sizes[i]) << "source " << i + 1;
            EXPECT_EQ(tools.constant_stream_sources[i]->stream().alignment(), 256u);
        }

        ASSERT_EQ(tools.samplers->count(), 2);
        for (std::size_t node = 0; node < c.nodes; ++node) {
            const D3D12_SAMPLER_DESC s0 = sampler_on(*tools.samplers, node, 0);
            EXPECT_EQ(s0.Filter, c.filter);
            EXPECT_EQ(s0.MaxAnisotropy, c.expected_anisotropy);
            EXPECT_EQ(s0.MipLODBias, c.expected_bias);
            EXPECT_EQ(s0.AddressU, D3D12_TEXTURE_ADDRESS_MODE_WRAP);
            EXPECT_EQ(s0.MinLOD, -1000.0f);
            const D3D12_SAMPLER_DESC s1 = sampler_on(*tools.samplers, node, 1);
            EXPECT_EQ(s1.Filter, static_cast<D3D12_FILTER>(0));
            EXPECT_EQ(s1.AddressW, D3D12_TEXTURE_ADDRESS_MODE_WRAP);
        }

        // The full-screen shaders are found where every pass looks.
        EXPECT_EQ(m.services.get<tools::fullscreen_rectangle_tool>(), tools.fullscreen_rectangles.get());
        ASSERT_EQ(tools.shared_structured_buffers.size(), 2u);
        for (const auto& pair : tools.shared_structured_buffers) {
            EXPECT_EQ(pair->element_count, 0x80000u);
            EXPECT_EQ(pair->first->size(), 8 * static_cast<std::int32_t>(mib));
            EXPECT_EQ(pair->second->size(), 8 * static_cast<std::int32_t>(mib));
            EXPECT_FALSE(pair->has_initial_data);
        }
        EXPECT_NE(tools.caches, nullptr);
        EXPECT_EQ(tools.caches->skinning_transformer()->name(), "skinned");
        EXPECT_EQ(m.factory.particle_sets, 1);
        EXPECT_NE(tools.compute_queue, nullptr);
        EXPECT_NE(tools.copy_queue, nullptr);
        EXPECT_EQ(tools.text->state().graphics_desc().render_target_formats[0], 29);
    }
}

TEST(RenderingTools, SharedSamplersFollowTheFilteringMode) {
    struct filter_case {
        std::int32_t mode;
        std::uint32_t filter, anisotropy;
        float bias;
    };
    const filter_case cases[] = {{0, 20, 16, 0.0f}, {1, 21, 16, 0.0f}, {2, 85, 8, -0.5f}, {7, 21, 16, 0.0f}};
    rendering_options options;
    options.max_anisotropy = 8;
    options.mip_bias = -0.5f;
    for (const auto& c : cases) {
        options.texture_filtering = c.mode;
        const auto samplers = shared_samplers(options);
        EXPECT_EQ(samplers[0].filter, c.filter) << c.mode;
        EXPECT_EQ(samplers[0].max_anisotropy, c.anisotropy) << c.mode;
        EXPECT_EQ(samplers[0].mip_lod_bias, c.bias) << c.mode;
        EXPECT_EQ(samplers[0].comparison_function, 1);
        EXPECT_EQ(samplers[1].filter, 0u);
        EXPECT_EQ(samplers[1].max_anisotropy, 16u);
        EXPECT_EQ(samplers[1].address_v, 1);
    }
}

TEST(RenderingTools, StreamOutputVariantsDifferOnlyInTheirFlag) {
    dx::testing::device_fixture gpu(1);
    struct signature_case {
        std::unique_ptr<root_signature> (*make)(graphics::device&, bool);
        std::size_t parameters;
        const char* name;
    };
    const signature_case cases[] = {{make_geometry_root_signature, 19, "geometry_root_signature1"},
                                    {make_forward_root_signature, 26, "forward_root_signature1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = c.make(*gpu.device, false);
        const auto streamed = c.make(*gpu.device, true);
        const root_signature_description& a = plain->description();
        const root_signature_description& b = streamed->description();
        ASSERT_EQ(a.parameters.size(), c.parameters);
        EXPECT_FALSE(a < b);
        EXPECT_FALSE(b < a);
        EXPECT_EQ(a.flags, 1);
        EXPECT_EQ(b.flags, 0x41);
        for (const auto* signature : {plain.get(), streamed.get()})
            EXPECT_EQ(::platform::d3d12::object_name(static_cast<ID3D12RootSignature*>(signature->native_object())),
                      c.name);
        for (const root_parameter& p : a.parameters) EXPECT_TRUE(p.set);
        // The last parameter is the vertex stage's root unordered-access view.
        const root_parameter& last = a.parameters.back();
        EXPECT_EQ(last.kind, 4);
        EXPECT_EQ(last.visibility, 1);
    }

    const auto forward = make_forward_root_signature(*gpu.device, false);
    const auto geometry = make_geometry_root_signature(*gpu.device, false);
    for (std::size_t i = 0; i < 9; ++i) {
        const root_parameter& f = forward->description().parameters[i];
        const root_parameter& g = geometry->description().parameters[i];
        EXPECT_EQ(f.kind, g.kind) << i;
        EXPECT_EQ(f.shader_register, g.shader_register) << i;
    }
    const root_parameter& offset_table = forward->description().parameters[18];
    ASSERT_EQ(offset_table.ranges.size(), 1u);
    EXPECT_EQ(offset_table.ranges[0].offset, 9u);
    EXPECT_EQ(offset_table.ranges[0].register_space, 3u);
    EXPECT_EQ(offset_table.ranges[0].descriptor_count, 4u);
    const root_parameter& unbounded = geometry->description().parameters[11];
    EXPECT_EQ(unbounded.ranges[0].descriptor_count, descriptor_range::unbounded);
    EXPECT_EQ(unbounded.ranges[0].base_register, 2u);
}

class StructuredBufferPair : public ::testing::Test {
protected:
    static std::vector<math::vector<float, 4>> elements(std::size_t count, float first) {
        std::vector<math::vector<float, 4>> out;
        for (std::size_t i = 0; i < count; ++i) out.push_back({first + float(i), 0.0f, 0.0f, 1.0f});
        return out;
    }
    D3D12_SHADER_RESOURCE_VIEW_DESC view(const structured_buffer_pair& pair, std::int32_t index) const {
        const auto slot = dx::testing::descriptor_slot(pair.table->native().cpu_handle(0, index));
        EXPECT_TRUE(slot.has_value());
        return slot ? slot->srv : D3D12_SHADER_RESOURCE_VIEW_DESC{};
    }
    dx::testing::device_fixture gpu{1};
};

TEST_F(StructuredBufferPair, InitialDataSizesBothBuffersAsShaderResources) {
    const structured_buffer_pair_data data{elements(10, 1.0f), elements(10, 100.0f)};
    const structured_buffer_pair pair(*gpu.device, 999, &data);
    EXPECT_EQ(pair.element_count, 10u);
    EXPECT_EQ(pair.initial_element_count, 10u);
    EXPECT_TRUE(pair.has_initial_data);
    for (const auto* b : {pair.first.get(), pair.second.get()}) {
        EXPECT_EQ(b->size(), 160);
        EXPECT_EQ(b->desc().usage_flags, 1u);
    }
    // Each buffer starts with its own vector.
    const auto* second = reinterpret_cast<const float*>(
        ::platform::d3d12::resource_bytes(static_cast<ID3D12Resource*>(pair.second->native().afr_data(0))));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second[0], 100.0f);
    EXPECT_EQ(second[4 * 9], 109.0f);
    const auto* first = reinterpret_cast<const float*>(
        ::platform::d3d12::resource_bytes(static_cast<ID3D12Resource*>(pair.first->native().afr_data(0))));
    EXPECT_EQ(first[4 * 9], 10.0f);
    ASSERT_EQ(pair.table->count(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        const auto srv = view(pair, i);
        EXPECT_EQ(srv.Buffer.NumElements, 10u);
        EXPECT_EQ(srv.Buffer.StructureByteStride, 16u);
    }
}

TEST_F(StructuredBufferPair, WithoutDataTheCountGivenOrNothing) {
    const structured_buffer_pair pair(*gpu.device, 4, nullptr);
    EXPECT_EQ(pair.first->size(), 64);
    EXPECT_EQ(pair.second->desc().usage_flags, 5u);
    EXPECT_EQ(pair.initial_element_count, 0u);

    const structured_buffer_pair empty(*gpu.device, 0, nullptr);
    EXPECT_EQ(empty.first, nullptr);
    EXPECT_EQ(empty.second, nullptr);
    EXPECT_EQ(empty.table->count(), 2);
    EXPECT_EQ(dx::testing::descriptor_slot(empty.table->native().cpu_handle(0, 1))->resource, nullptr);
}

TEST_F(StructuredBufferPair, VectorsOfDifferentLengthsAreRefusedBeforeAnyBufferIsMade) {
    for (const auto& data : {structured_buffer_pair_data{elements(10, 1.0f), elements(4, 1.0f)},
                             structured_buffer_pair_data{elements(2, 1.0f), elements(3, 1.0f)}}) {
        ::platform::d3d12::scoped_call_trace trace;
        EXPECT_THROW(structured_buffer_pair(*gpu.device, 0, &data), graphics_error);
        for (const auto& line : ::platform::d3d12::call_trace())
            EXPECT_EQ(line.find("CreateCommittedResource"), std::string::npos) << line;
    }
}

float from_bits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(HalfFloat, TablesAndConversion) {
    std::uint16_t base[half_table_size];
    std::uint8_t shift[half_table_size];
    fill_half_tables(base, shift);
    struct entry_case {
        std::size_t index;
        std::uint16_t base;
        std::uint8_t shift;
    };
    for (const auto& e : {entry_case{103, 0x0001, 23}, entry_case{112, 0x0200, 14}, entry_case{113, 0x0400, 13},
                          entry_case{142, 0x7800, 13}, entry_case{143, 0x7C00, 24}, entry_case{102, 0, 24},
                          entry_case{255, 0x7C00, 24}, entry_case{256 + 113, 0x8400, 13}}) {
        EXPECT_EQ(base[e.index], e.base) << e.index;
        EXPECT_EQ(shift[e.index], e.shift) << e.index;
    }

    struct value_case {
        float value;
        std::uint16_t half;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const value_case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65536.0f, 0x7C00},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0000},
        {inf, 0x7C00},
        {-inf, 0xFC00},
        {std::numeric_limits<float>::quiet_NaN(), 0x7C00},
        {from_bits(0xFFC00000), 0xFC00},  // a NaN with the sign set
        {-0.0f, 0x8000},
        {1.0f + 1.0f / 1024.0f + 1.0f / 4096.0f, 0x3C01},  // truncated, not rounded
    };
    for (const auto& c : cases) EXPECT_EQ(float_to_half(c.value, base, shift), c.half) << c.value;
}

TEST(RenderingTools, NeedTheirServices) {
    tools_machine m(1);
    zel::globals without_factory;
    without_factory.add(&m.symbols);
    without_factory.add(&m.options);
    without_factory.add<graphics::device>(m.device.get());
    EXPECT_THROW(rendering_tools{without_factory}, std::logic_error);
    EXPECT_EQ(without_factory.get<tools::fullscreen_rectangle_tool>(), nullptr);
}

}  // namespace
}  // namespace zel::graphics::rendering

namespace zel::graphics::rendering {
namespace {

TEST(RenderTargetTransition, BarriersOnlyOutOfOtherStatesAndClearsUnlessSkipped) {
    dx::testing::device_fixture gpu(1);
    const texture target(*gpu.device, 1, texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::render_target, 8, 8, 0, 1, 1),
                         4, resource_clear_value{}, -1, 0);
    const auto framebuffer = make_framebuffer(*gpu.device, target);
    auto list = gpu.device->create_command_list(command_list_type::direct, false, nullptr, "transitions");

    struct transition_case {
        resource_state before, after;
        bool clear, skip_clear;
        std::size_t barriers, clears;
    };
    const transition_case cases[] = {
        {192, 192, true, false, 2, 1},  // in from shader reading, cleared, back out
        {4, 4, true, false, 0, 1},      // stays a target
        {64, 4, true, true, 1, 0},      // the caller asked to keep the contents
        {4, 64, false, false, 1, 0},
    };
    for (const auto& c : cases) {
        const render_target_transition t{&target, c.before, c.after, c.clear, framebuffer.get()};
        ::platform::d3d12::scoped_call_trace trace;
        t.begin(*list, c.skip_clear);
        t.end(*list);
        std::size_t barriers = 0, clears = 0;
        for (const auto& line : ::platform::d3d12::call_trace()) {
            barriers += line.find("ResourceBarrier") != std::string::npos;
            clears += line.find("ClearRenderTargetView") != std::string::npos;
        }
        EXPECT_EQ(barriers, c.barriers) << c.before << " -> " << c.after;
        EXPECT_EQ(clears, c.clears) << c.before << " -> " << c.after;
    }
    list->close();
}

}  // namespace
}  // namespace zel::graphics::rendering
