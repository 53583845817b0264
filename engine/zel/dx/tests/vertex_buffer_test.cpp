// Vertex buffers, stream sections and index buffers on a stand-in device:
// where their bytes live and how they reach the input assembler.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_command_list.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/basic_vertex_buffer.hpp"
#include "engine/zel/graphics/dynamic_vertex_buffer.hpp"
#include "engine/zel/graphics/gpu_stream.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/index_buffer.hpp"
#include "engine/zel/graphics/vertex_stream_section.hpp"

namespace zel::graphics {
namespace {

using dx::testing::device_fixture;

// Positions in stream 0 (`stride` bytes per vertex) and, when asked, colours
// in stream 1.
input_layout_desc layout_of(std::int32_t stride, bool second_stream = false) {
    input_layout_desc layout;
    input_element position;
    position.semantic_name = "POSITION";
    position.format = DXGI_FORMAT_R32G32B32_FLOAT;
    layout.m_elements.push_back(position);
    layout.m_stream_count = 1;
    layout.m_strides[0] = stride;
    if (second_stream) {
        input_element colour;
        colour.semantic_name = "COLOR";
        colour.format = DXGI_FORMAT_R8G8B8A8_UNORM;
        colour.slot = 1;
        layout.m_elements.push_back(colour);
        layout.m_stream_count = 2;
        layout.m_strides[1] = 4;
    }
    layout.update_hash();
    return layout;
}

std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

// The bytes a GPU address points at in the stand-in.
const std::uint8_t* bytes_at(std::uint64_t address) {
    const auto target = platform::d3d12::resolve_gpu_address(address);
    const std::byte* base = platform::d3d12::resource_bytes(target.resource);
    return base ? reinterpret_cast<const std::uint8_t*>(base + target.offset) : nullptr;
}

vertex_buffer_binding binding_of(const vertex_buffer& vertices) {
    const auto stride = static_cast<std::uint32_t>(vertices.layout().m_strides[0]);
    return {vertices.gpu_addresses(), stride, static_cast<std::uint32_t>(vertices.vertex_count()) * stride};
}

std::vector<std::string> trace_lines_of(const std::string& method) {
    std::vector<std::string> out;
    for (const auto& line : platform::d3d12::call_trace())
        if (line.rfind("ID3D12GraphicsCommandList::" + method + "(", 0) == 0) out.push_back(line);
    return out;
}

std::string address(std::uint64_t a) { return platform::d3d12::pointer_text(reinterpret_cast<void*>(a)); }

TEST(BasicVertexBuffer, OwnBufferHoldsTheDataInTheChosenMemory) {
    device_fixture f(2);
    const auto data = pattern(96, 1);
    for (const bool kind_4 : {false, true}) {
        SCOPED_TRACE(kind_4);
        basic_vertex_buffer vertices(*f.device, data.data(), 96, layout_of(24), 4, kind_4);
        EXPECT_EQ(vertices.gpu_buffer().memory(), kind_4 ? 4u : 1u);
        EXPECT_EQ(vertices.first_vertex(), 0);
        EXPECT_EQ(vertices.vertex_count(), 4);
        EXPECT_EQ(vertices.stride(), 24);
        EXPECT_EQ(vertices.size(), 96);
        EXPECT_FALSE(vertices.clone(*f.device));
        ASSERT_EQ(vertices.gpu_addresses().size(), 2u);
        for (std::size_t node = 0; node < 2; ++node) {
            EXPECT_EQ(vertices.gpu_addresses().afr_data(node), vertices.gpu_buffer().gpu_addresses().afr_data(node));
            const std::uint8_t* bytes = bytes_at(vertices.gpu_addresses().afr_data(node));
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(std::memcmp(bytes, data.data(), data.size()), 0) << node;
        }
    }
}

TEST(BasicVertexBuffer, AWindowIntoATakenOverBufferStartsAtItsOffset) {
    device_fixture f(2);
    auto storage = std::make_unique<buffer>(*f.device, 1, buffer_desc{1024, 0}, 1, nullptr);
    const buffer* raw = storage.get();
    basic_vertex_buffer vertices(std::move(storage), layout_of(24), 5, 240);
    EXPECT_EQ(vertices.first_vertex(), 10);
    EXPECT_EQ(vertices.size(), 1024);
    EXPECT_EQ(&vertices.gpu_buffer(), raw);
    EXPECT_EQ(vertices.native_buffer().afr_data(1), raw->native().afr_data(1));
    for (std::size_t node = 0; node < 2; ++node)
        EXPECT_EQ(vertices.gpu_addresses().afr_data(node), raw->gpu_addresses().afr_data(node) + 240);
    // A layout without a stride has no vertex index to give.
    basic_vertex_buffer strideless(std::make_unique<buffer>(*f.device, 1, buffer_desc{256, 0}, 1, nullptr),
                                   input_layout_desc(), 0, 64);
    EXPECT_EQ(strideless.first_vertex(), 0);
}

TEST(DynamicVertexBuffer, LivesInUploadMemoryAndClonesFromItsCpuCopy) {
    device_fixture f(1);
    const auto data = pattern(128, 7);
    dynamic_vertex_buffer vertices(*f.device, reinterpret_cast<const char*>(data.data()), 128, layout_of(16, true), 6,
                                   32);
    EXPECT_EQ(vertices.gpu_buffer().memory(), 2u);
    EXPECT_EQ(vertices.first_vertex(), 2);
    ASSERT_NE(vertices.cpu_copy(), nullptr);
    EXPECT_EQ(std::memcmp(vertices.cpu_copy(), data.data(), 128), 0);

    const auto clone = vertices.clone(*f.device);
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->native_buffer().afr_data(0), vertices.native_buffer().afr_data(0));
    EXPECT_EQ(clone->vertex_count(), 6);
    EXPECT_EQ(clone->first_vertex(), 2);
    EXPECT_EQ(clone->layout().m_stream_count, 1) << "a clone keeps stream 0 only";
    ASSERT_EQ(clone->layout().m_elements.size(), 1u);
    EXPECT_EQ(clone->layout().m_elements[0].semantic_name, "POSITION");
    // The clone's addresses point past the same offset into equal bytes.
    const std::uint8_t* cloned = bytes_at(clone->gpu_addresses().afr_data(0));
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(std::memcmp(cloned, data.data() + 32, 96), 0);
}

TEST(DynamicVertexBuffer, WithoutDataItKeepsNoCopyAndClonesAnEmptyBuffer) {
    device_fixture f(1);
    dynamic_vertex_buffer vertices(*f.device, nullptr, 64, layout_of(16), 4, 0);
    EXPECT_EQ(vertices.cpu_copy(), nullptr);
    const auto clone = vertices.clone(*f.device);
    ASSERT_TRUE(clone);
    EXPECT_EQ(static_cast<const dynamic_vertex_buffer&>(*clone).cpu_copy(), nullptr);
    EXPECT_EQ(static_cast<const dynamic_vertex_buffer&>(*clone).length(), 64u);
}

TEST(VertexStreamSection, WritesIntoTheStreamAndCannotBeCloned) {
    device_fixture f(1);
    gpu_stream stream(*f.device, 4096, 256, nullptr);
    stream.allocate(100);  // the section must not start at the ring's start
    vertex_stream_section section(stream, layout_of(12), 5);
    EXPECT_EQ(section.first_vertex(), 0);
    EXPECT_EQ(section.vertex_count(), 5);
    EXPECT_EQ(section.size(), 60);
    EXPECT_FALSE(section.clone(*f.device));
    EXPECT_EQ(section.native_buffer().afr_data(0), stream.gpu_buffer().native().afr_data(0));
    EXPECT_EQ(section.gpu_addresses().afr_data(0), stream.gpu_buffer().gpu_addresses().afr_data(0) + 256);
    const auto data = pattern(60, 3);
    std::memcpy(section.write_pointer(), data.data(), data.size());
    const std::uint8_t* seen = bytes_at(section.gpu_addresses().afr_data(0));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(std::memcmp(seen, data.data(), data.size()), 0);
}

TEST(VertexStreamSection, RefusesCountsWhoseBytesDoNotFit) {
    device_fixture f(1);
    gpu_stream stream(*f.device, 4096, 256, nullptr);
    EXPECT_THROW(vertex_stream_section(stream, layout_of(12), -1), graphics_error);
    EXPECT_THROW(vertex_stream_section(stream, layout_of(1024), 0x7fffffff), graphics_error);
    EXPECT_THROW(vertex_stream_section(stream, layout_of(12), 1000), graphics_error) << "larger than the ring";
}

TEST(IndexBuffer, IndicesGoToDeviceMemoryAndAnEmptyBufferToUploadMemory) {
    device_fixture f(2);
    const std::vector<std::uint16_t> indices{0, 1, 2, 2, 1, 3};
    index_buffer filled(*f.device, indices.data(), 6);
    EXPECT_EQ(filled.gpu_buffer()->memory(), 4u);
    EXPECT_EQ(filled.size(), 12);
    EXPECT_EQ(filled.format(), DXGI_FORMAT_R16_UINT);
    EXPECT_EQ(filled.ranges(), (std::vector<std::uint32_t>{0, 6}));
    for (std::size_t node = 0; node < 2; ++node) {
        const std::uint8_t* bytes = bytes_at(filled.gpu_addresses().afr_data(node));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::memcmp(bytes, indices.data(), 12), 0) << node;
    }
    const index_buffer_binding binding = filled.binding();
    EXPECT_EQ(binding.format, DXGI_FORMAT_R16_UINT);
    EXPECT_EQ(binding.size, 12u);
    EXPECT_EQ(binding.address.afr_data(1), filled.gpu_addresses().afr_data(1));

    index_buffer empty(*f.device, nullptr, 6);
    EXPECT_EQ(empty.gpu_buffer()->memory(), 2u);
    EXPECT_THROW(index_buffer(*f.device, nullptr, -1), graphics_error);
    EXPECT_THROW(index_buffer(*f.device, nullptr, 0x40000000), graphics_error);
}

TEST(VertexAndIndexBuffers, FeedAnIndexedDrawWithTheirViews) {
    device_fixture f(1);
    platform::d3d12::scoped_call_trace trace;
    const auto data = pattern(72, 0);
    basic_vertex_buffer positions(*f.device, data.data(), 72, layout_of(12), 6, false);
    dynamic_vertex_buffer colours(*f.device, reinterpret_cast<const char*>(data.data()), 72, layout_of(24), 2, 24);
    gpu_stream stream(*f.device, 4096, 256, nullptr);
    vertex_stream_section extra(stream, layout_of(16), 3);
    const std::vector<std::uint16_t> indices{0, 1, 2, 3, 4, 5};
    index_buffer triangles(*f.device, indices.data(), 6);

    afr_native_set pso(&f.device->afr());
    pso.push_back(reinterpret_cast<void*>(0x1000));
    auto list = f.device->create_command_list(command_list_type::direct, false, nullptr, "draw");
    native_holder root;
    root.native = f.device->empty_root_signature();
    list->set_graphics_root_signature(root);
    list->set_pipeline_state(pso);
    list->set_primitive_topology(4);
    const vertex_buffer_binding bindings[] = {binding_of(positions), binding_of(colours), binding_of(extra)};
    list->set_vertex_buffers(3, bindings);
    list->set_index_buffer(triangles.binding());
    list->draw_indexed(6, 1, 0, 0, 0);
    list->close();

    const auto views = trace_lines_of("IASetVertexBuffers");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0], "ID3D12GraphicsCommandList::IASetVertexBuffers(0, 3, {" +
                            address(positions.gpu_addresses().afr_data(0)) + ", 72, 12}, {" +
                            address(colours.gpu_buffer().gpu_addresses().afr_data(0) + 24) + ", 48, 24}, {" +
                            address(extra.gpu_addresses().afr_data(0)) + ", 48, 16})");
    const auto index_views = trace_lines_of("IASetIndexBuffer");
    ASSERT_EQ(index_views.size(), 1u);
    EXPECT_EQ(index_views[0], "ID3D12GraphicsCommandList::IASetIndexBuffer(" +
                                  address(triangles.gpu_addresses().afr_data(0)) + ", 12, 57)");
    const auto draws = trace_lines_of("DrawIndexedInstanced");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0], "ID3D12GraphicsCommandList::DrawIndexedInstanced(6, 1, 0, 0, 0)");
}

}  // namespace
}  // namespace zel::graphics
