#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine_d3d11/d3d11/index_buffer.hpp"
#include "engine_d3d11/d3d11/scoped_map.hpp"
#include "engine_d3d11/d3d11/tests/context_fixture.hpp"
#include "engine_d3d11/d3d11/vertex_buffer.hpp"
#include "engine_d3d11/d3d11/vertex_stream_section.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

std::vector<std::uint8_t> bytes_of(ID3D11Resource* resource) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(platform::d3d11::resource_bytes(resource));
    return {first, first + platform::d3d11::resource_byte_size(resource)};
}

std::vector<std::string> traced(const std::function<void()>& act) {
    platform::d3d11::scoped_call_trace trace;
    act();
    return platform::d3d11::call_trace();
}

std::vector<std::string> maps_in(const std::vector<std::string>& lines) {
    std::vector<std::string> maps;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(maps),
                 [](const std::string& l) { return l.rfind("ID3D11DeviceContext::Map(", 0) == 0; });
    return maps;
}

class D3D11Buffer : public context_fixture {
public:
    resource_memory_statistics::record buffers() const {
        return d->resources().memory_statistics().of(resource_kind_buffer);
    }
    input_slot_layout position_uv() {
        input_slot_layout layout;
        layout.add_element(semantic(symbols.get("POSITION")), DXGI_FORMAT_R32G32B32_FLOAT);
        layout.add_element(semantic(symbols.get("TEXCOORD")), DXGI_FORMAT_R32G32_FLOAT);
        return layout;
    }

    zel::symbol_table symbols;
    platform::scoped_faults faults;
};

TEST_F(D3D11Buffer, IndexBuffersCountByTheirFormatAndATopologyAloneBindsNoBuffer) {
    const std::vector<std::uint16_t> indices{0, 1, 2, 2, 1, 3};
    const auto triangles = make_triangle_list_index_buffer(d->resources(), indices);
    EXPECT_EQ(triangles->buffer()->description().ByteWidth, 12u);
    EXPECT_EQ(triangles->buffer()->description().Usage, D3D11_USAGE_IMMUTABLE);
    EXPECT_EQ(triangles->buffer()->description().BindFlags, static_cast<UINT>(D3D11_BIND_INDEX_BUFFER));
    EXPECT_EQ(triangles->count(), 6u);
    EXPECT_EQ(triangles->format(), DXGI_FORMAT_R16_UINT);
    EXPECT_EQ(triangles->offset(), 0u);
    EXPECT_EQ(triangles->topology(), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(triangles->native_buffer().get(), triangles->buffer()->native().get());
    const std::vector<std::uint8_t> stored{0, 0, 1, 0, 2, 0, 2, 0, 1, 0, 3, 0};
    EXPECT_EQ(bytes_of(triangles->native_buffer().get()), stored);

    const basic_index_buffer as_32_bit(triangles->buffer(), DXGI_FORMAT_R32_UINT, 0,
                                       D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_EQ(as_32_bit.count(), 3u);

    const basic_index_buffer topology_only(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
    EXPECT_FALSE(topology_only.native_buffer());
    EXPECT_EQ(static_cast<int>(topology_only.format()), 57);
    EXPECT_EQ(topology_only.offset(), 0u);
    EXPECT_EQ(topology_only.topology(), D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
    EXPECT_EQ(topology_only.count(), 0u);
}

TEST_F(D3D11Buffer, BuffersCountInTheStatisticsWhileTheyLiveWithPeaksKept) {
    const D3D11_BUFFER_DESC desc{4096, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    {
        const auto a = make_basic_buffer(d->resources(), desc);
        const basic_buffer b(d->resources(), desc, nullptr);
        EXPECT_EQ(buffers().bytes, 8192u);
        EXPECT_EQ(buffers().count, 2u);
        EXPECT_EQ(a->dimension(), D3D11_RESOURCE_DIMENSION_BUFFER);
        ASSERT_NE(a->views(), nullptr);
        EXPECT_EQ(a->native_resource().get(), a->native().get());
    }
    const auto after = buffers();
    EXPECT_EQ(after.bytes, 0u);
    EXPECT_EQ(after.count, 0u);
    EXPECT_EQ(after.peak_bytes, 8192u);
    EXPECT_EQ(after.peak_count, 2u);

    // A failed creation throws its diagnostics and counts nothing.
    platform::inject_fault("ID3D11Device::CreateBuffer", E_OUTOFMEMORY);
    EXPECT_THROW(make_basic_buffer(d->resources(), desc), function_error);
    EXPECT_EQ(buffers().peak_count, 2u);
    EXPECT_EQ(buffers().count, 0u);
}

TEST_F(D3D11Buffer, VertexBuffersTakeTheLayoutsStrideAndCloneAsTheirKind) {
    const input_slot_layout layout = position_uv();
    const std::vector<float> vertices(3 * 5, 1.0f);
    const auto fixed = make_vertex_buffer(d->resources(), vertices.data(), 60, layout, 3, false);
    EXPECT_EQ(fixed->stride(), 20u);
    EXPECT_EQ(fixed->offset(), 0u);
    EXPECT_EQ(fixed->count(), 3u);
    EXPECT_EQ(fixed->layout(), layout);
    EXPECT_EQ(dynamic_cast<dynamic_vertex_buffer*>(fixed.get()), nullptr);
    // A plain clone shares the buffer; a dynamic one gets its own.
    EXPECT_EQ(fixed->clone(d->resources())->native_buffer().get(), fixed->native_buffer().get());

    const auto dynamic = make_vertex_buffer(d->resources(), vertices.data(), 60, layout, 3, true);
    auto* as_dynamic = dynamic_cast<dynamic_vertex_buffer*>(dynamic.get());
    ASSERT_NE(as_dynamic, nullptr);
    EXPECT_EQ(std::memcmp(as_dynamic->cpu_copy(), vertices.data(), 60), 0);
    const auto copy = dynamic->clone(d->resources());
    EXPECT_NE(copy->native_buffer().get(), dynamic->native_buffer().get());
    EXPECT_EQ(bytes_of(copy->native_buffer().get()), bytes_of(dynamic->native_buffer().get()));
    EXPECT_NE(dynamic_cast<dynamic_vertex_buffer*>(copy.get()), nullptr);
}

// Writes 1, 2, 3, ... as floats into the elements it provides.
class counting_source : public vertex_data_source {
public:
    explicit counting_source(std::vector<zel::symbol> provided) : m_provided(std::move(provided)) {}
    bool provides(const semantic& element) const override {
        ++asked;
        return std::find(m_provided.begin(), m_provided.end(), element.name()) != m_provided.end();
    }
    void write(const semantic& element, std::byte* destination, std::uint64_t count, std::uint32_t stride,
               DXGI_FORMAT format) const override {
        if (!provides(element)) return;
        const int components = format == DXGI_FORMAT_R32G32B32_FLOAT ? 3 : 2;
        for (std::uint64_t v = 0; v < count; ++v)
            for (int c = 0; c < components; ++c) {
                const float value = static_cast<float>(++written);
                std::memcpy(destination + v * stride + c * 4, &value, 4);
            }
    }
    mutable int asked = 0;
    mutable int written = 0;

private:
    std::vector<zel::symbol> m_provided;
};

TEST_F(D3D11Buffer, DynamicVertexBufferUploadsOnlyAfterASourceChangedIt) {
    const input_slot_layout layout = position_uv();
    // Made without data: the CPU copy is zeros of the byte width.
    const auto made = make_vertex_buffer(d->resources(), nullptr, 40, layout, 2, true);
    auto& buffer = dynamic_cast<dynamic_vertex_buffer&>(*made);
    ASSERT_NE(buffer.cpu_copy(), nullptr);
    EXPECT_EQ(buffer.cpu_copy_size(), 40u);
    auto& context = *d->immediate_context();

    const counting_source unrelated({symbols.get("NORMAL")});
    buffer.update_from(unrelated);
    EXPECT_EQ(unrelated.asked, 2);
    EXPECT_FALSE(buffer.dirty());
    EXPECT_TRUE(maps_in(traced([&] { buffer.upload(context); })).empty());

    const counting_source uv({symbols.get("TEXCOORD")});
    buffer.update_from(uv);
    EXPECT_TRUE(buffer.dirty());
    const auto calls = traced([&] { buffer.upload(context); });
    EXPECT_EQ(maps_in(calls).size(), 1u);
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "ID3D11DeviceContext::Map(" + platform::d3d11::pointer_text(buffer.native_buffer().get()) +
                            ", 0, 4, 0)"),
              calls.end());
    EXPECT_FALSE(buffer.dirty());
    std::vector<float> expected(10, 0.0f);
    expected[3] = 1, expected[4] = 2, expected[8] = 3, expected[9] = 4;
    const auto stored = bytes_of(buffer.native_buffer().get());
    ASSERT_EQ(stored.size(), 40u);
    EXPECT_EQ(std::memcmp(stored.data(), expected.data(), 40), 0);
    EXPECT_TRUE(maps_in(traced([&] { buffer.upload(context); })).empty());
}

TEST_F(D3D11Buffer, DynamicVertexBufferRefusesMoreVerticesThanItsCopyHolds) {
    const auto made = make_vertex_buffer(d->resources(), nullptr, 40, position_uv(), 3, true);
    auto& buffer = dynamic_cast<dynamic_vertex_buffer&>(*made);
    const counting_source position({symbols.get("POSITION")});
    EXPECT_THROW(buffer.update_from(position), d3d11_error);
    EXPECT_EQ(position.written, 0);
    EXPECT_FALSE(buffer.dirty());
}

TEST_F(D3D11Buffer, ImmediateReservationsWrapAroundTheSharedMegabyte) {
    vertex_stream_section section(d->resources(), 1);
    auto& context = *d->immediate_context();
    std::vector<std::uint64_t> offsets;
    for (int i = 0; i < 4; ++i) {
        const auto r = section.reserve(context, 300000);
        EXPECT_EQ(r.buffer, &section.shared_buffer());
        offsets.push_back(r.offset);
    }
    EXPECT_EQ(offsets, (std::vector<std::uint64_t>{0, 300000, 600000, 0}));
    EXPECT_EQ(section.shared_buffer().description().ByteWidth, 1048576u);
    EXPECT_EQ(section.highest_level(), 0);
    EXPECT_EQ(section.thread_count(), 0u);

    EXPECT_EQ(section.reserve(context, 1048576).offset, 0u);
    EXPECT_THROW(section.reserve(context, 1048577), d3d11_error);
    // A deferred context has no buffers of its own in a single-thread section.
    auto deferred = d->resources().create_deferred_context(false);
    EXPECT_THROW(section.reserve(*deferred, 64, 0), d3d11_error);
}

TEST_F(D3D11Buffer, DeferredReservationsTakeTheLevelThatHoldsSixteenSections) {
    vertex_stream_section section(d->resources(), 3);
    EXPECT_EQ(section.highest_level(), 7);
    ASSERT_EQ(section.thread_count(), 3u);
    for (int level = 0; level < 8; ++level)
        EXPECT_EQ(section.thread_buffer(2, level).description().ByteWidth, 1024u << level);
    struct case_t {
        std::uint64_t length;
        int level;
    };
    const case_t cases[] = {{0, 0}, {64, 0}, {65, 1}, {1024, 4}, {10000, 7}, {131072, 7}};
    for (const auto& c : cases) EXPECT_EQ(vertex_stream_section::level_for(c.length), c.level) << c.length;

    auto deferred = d->resources().create_deferred_context(false);
    const auto first = section.reserve(*deferred, 10000, 2);
    EXPECT_EQ(first.buffer, &section.thread_buffer(2, 7));
    EXPECT_EQ(first.offset, 0u);
    EXPECT_EQ(section.reserve(*deferred, 10000, 2).offset, 10000u);
    EXPECT_EQ(section.reserve(*deferred, 1024, 1).buffer, &section.thread_buffer(1, 4));
    EXPECT_EQ(section.reserve(*deferred, 65, 1).buffer, &section.thread_buffer(1, 1));
    EXPECT_THROW(section.reserve(*deferred, 64, 3), d3d11_error);
    EXPECT_THROW(section.reserve(*deferred, 131073, 0), d3d11_error);
}

TEST_F(D3D11Buffer, StreamSectionVerticesMapWithNoOverwriteAfterALevelsFirstDiscard) {
    vertex_stream_section section(d->resources(), 2);
    auto deferred = d->resources().create_deferred_context(false);
    input_slot_layout layout;
    layout.add_element(semantic(symbols.get("POSITION")), DXGI_FORMAT_R32G32B32A32_FLOAT);  // 16 bytes
    // The calling thread is the main engine thread, worker 0.
    const auto native = section.thread_buffer(0, 0).native();
    const std::string buffer_text = platform::d3d11::pointer_text(native.get());
    std::vector<std::string> maps;
    const auto calls = traced([&] {
        for (int i = 0; i < 3; ++i) {
            stream_section_vertex_buffer vertices(section, layout, 4, *deferred);  // 64 bytes: level 0
            EXPECT_EQ(vertices.offset(), 64u * i);
            EXPECT_EQ(vertices.stride(), 16u);
            EXPECT_EQ(vertices.count(), 4u);
            EXPECT_EQ(vertices.native_buffer().get(), native.get());
            EXPECT_FALSE(vertices.clone(d->resources()));
            std::memset(vertices.data(), i + 1, 64);
            vertices.unmap();
        }
    });
    EXPECT_EQ(maps_in(calls), (std::vector<std::string>{
                                  "ID3D11DeviceContext::Map(" + buffer_text + ", 0, 4, 0)",
                                  "ID3D11DeviceContext::Map(" + buffer_text + ", 0, 5, 0)",
                                  "ID3D11DeviceContext::Map(" + buffer_text + ", 0, 5, 0)",
                              }));
    const auto list = deferred->finish_command_list();
    d->immediate_context()->execute_command_list(list.get(), false);
    const auto stored = bytes_of(native.get());
    EXPECT_EQ(stored[0], 1);
    EXPECT_EQ(stored[64], 2);
    EXPECT_EQ(stored[191], 3);
    EXPECT_EQ(stored[192], 0);
}

}  // namespace
