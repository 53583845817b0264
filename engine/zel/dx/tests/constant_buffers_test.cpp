#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/constant_stream_source.hpp"
#include "engine/zel/graphics/shader_constants_binding.hpp"
#include "engine/zel/graphics/static_constant_buffer.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

ID3D12Resource* native_of(const buffer& b, std::size_t node) {
    return native_ptr<ID3D12Resource>(b.native().afr_data(node));
}

std::uint8_t* bytes_of(const buffer& b, std::size_t node) {
    return reinterpret_cast<std::uint8_t*>(platform::d3d12::resource_bytes(native_of(b, node)));
}

std::string queue_text(ID3D12CommandQueue* queue) {
    const std::string name = platform::d3d12::object_name(queue);
    return name.empty() ? platform::d3d12::pointer_text(queue) : name;
}

std::vector<std::string> lines_with(const std::vector<std::string>& trace, const std::string& text) {
    std::vector<std::string> out;
    for (const auto& line : trace)
        if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
}

std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

TEST(StaticConstantBuffer, SectionsAre256ByteAlignedAndNeverPassTheEnd) {
    device_fixture f(1);
    {
        static_constant_buffer constants(*f.device);
        EXPECT_TRUE(constants.is_static());
        EXPECT_EQ(constants.allocate_section(1).offset, 0);
        EXPECT_EQ(constants.offset_in_bytes(), 256);
        EXPECT_EQ(constants.allocate_section(256).offset, 256);
        EXPECT_EQ(constants.allocate_section(0).offset, 512);
        EXPECT_EQ(constants.allocate_section(257).offset, 512);
        EXPECT_EQ(constants.offset_in_bytes(), 1024);
    }
    static_constant_buffer constants(*f.device);
    const constant_buffer_pointers whole = constants.allocate_section(0x800000);  // ends exactly at the end
    EXPECT_EQ(whole.offset, 0);
    for (int attempt = 0; attempt < 2; ++attempt) {  // the offset stays past the end
        try {
            constants.allocate_section(1);
            FAIL() << "no error";
        } catch (const graphics_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("File: engine/zel/graphics/static_constant_buffer\n"), std::string::npos) << text;
            EXPECT_NE(text.find("Function: struct zel::graphics::constant_buffer_pointers __cdecl "
                                "zel::graphics::static_constant_buffer::allocate_section(int)\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("Expression: m_offset_in_bytes <= m_buffer->desc().byte_width"), std::string::npos)
                << text;
            EXPECT_NE(text.find("Out of static constant buffer memory"), std::string::npos) << text;
        }
    }
    // A huge request cannot wrap the running offset back into the buffer.
    static_constant_buffer fresh(*f.device);
    EXPECT_THROW(fresh.allocate_section(0x7FFFFFFF), graphics_error);
    EXPECT_THROW(fresh.allocate_section(1), graphics_error);
}

TEST(StaticConstantBuffer, FlushCopiesEveryWrittenRangeIntoEachNodesGpuBuffer) {
    device_fixture f(2);
    static_constant_buffer constants(*f.device);
    const constant_buffer_pointers first = constants.allocate_section(64);
    const constant_buffer_pointers second = constants.allocate_section(32);
    ASSERT_EQ(second.offset, 256);
    ASSERT_EQ(first.cpu_pointers.size(), 2u);
    for (std::size_t node = 0; node < 2; ++node) {
        EXPECT_EQ(first.gpu_addresses.afr_data(node), constants.gpu_buffer().gpu_addresses().afr_data(node));
        EXPECT_EQ(second.gpu_addresses.afr_data(node), constants.gpu_buffer().gpu_addresses().afr_data(node) + 256);
    }

    const auto old_data = pattern(64, 1), new_data = pattern(64, 90), other = pattern(32, 200);
    constants.write(first, old_data.data(), 64);
    constants.write(second, other.data(), 32);
    constants.write(first, new_data.data(), 64);  // the same section again: a range of its own
    EXPECT_EQ(constants.pending_range_count(), 3u);
    for (void* p : first.cpu_pointers) EXPECT_EQ(std::memcmp(p, new_data.data(), 64), 0);  // upload memory, every node
    EXPECT_NE(std::memcmp(bytes_of(constants.gpu_buffer(), 0), new_data.data(), 64), 0);   // not before flush

    const auto before = platform::d3d12::statistics().executed_lists;
    {
        platform::d3d12::scoped_call_trace tracing;
        constants.flush();
        const std::vector<std::string> trace = platform::d3d12::call_trace();
        const auto executions = lines_with(trace, "ID3D12CommandQueue::ExecuteCommandLists(");
        ASSERT_EQ(executions.size(), 2u);
        EXPECT_NE(executions[0].find(queue_text(f.device->main_dx_command_queue().native(0))), std::string::npos);
        EXPECT_NE(executions[1].find(queue_text(f.device->main_dx_command_queue().native(1))), std::string::npos);
        const auto copies = lines_with(trace, "CopyBufferRegion(");
        ASSERT_EQ(copies.size(), 6u);  // three ranges per node, in write order
        for (std::size_t node = 0; node < 2; ++node) {
            const std::string gpu = platform::d3d12::pointer_text(native_of(constants.gpu_buffer(), node));
            EXPECT_NE(copies[node * 3 + 0].find(gpu + ", 0, "), std::string::npos) << copies[node * 3];
            EXPECT_NE(copies[node * 3 + 1].find(gpu + ", 256, "), std::string::npos) << copies[node * 3 + 1];
            EXPECT_NE(copies[node * 3 + 2].find(gpu + ", 0, "), std::string::npos) << copies[node * 3 + 2];
        }
        EXPECT_EQ(lines_with(trace, "ResourceBarrier").size(), 4u);
    }
    EXPECT_EQ(platform::d3d12::statistics().executed_lists, before + 2);
    EXPECT_EQ(platform::d3d12::statistics().invalid_submissions, 0u);
    EXPECT_EQ(constants.pending_range_count(), 0u);

    // The queues ran the copies: each node's device buffer holds the data.
    for (std::size_t node = 0; node < 2; ++node) {
        const std::uint8_t* gpu = bytes_of(constants.gpu_buffer(), node);
        EXPECT_EQ(std::memcmp(gpu, new_data.data(), 64), 0) << node;
        EXPECT_EQ(std::memcmp(gpu + 256, other.data(), 32), 0) << node;
    }
}

TEST(StaticConstantBuffer, FlushWithNothingWrittenSubmitsNothing) {
    device_fixture f(1);
    static_constant_buffer constants(*f.device);
    constants.allocate_section(16);
    const auto before = platform::d3d12::statistics().executed_lists;
    platform::d3d12::scoped_call_trace tracing;
    constants.flush();
    EXPECT_EQ(platform::d3d12::statistics().executed_lists, before);
    EXPECT_TRUE(lines_with(platform::d3d12::call_trace(), "ExecuteCommandLists").empty());
}

TEST(StaticConstantBuffer, AWritePastTheBufferEndIsRefused) {
    device_fixture f(1);
    static_constant_buffer constants(*f.device);
    constant_buffer_pointers last = constants.allocate_section(0x800000 - 256);
    last = constants.allocate_section(256);
    const auto data = pattern(512, 3);
    EXPECT_THROW(constants.write(last, data.data(), 512), graphics_error);
    EXPECT_EQ(constants.pending_range_count(), 0u);
    constants.write(last, data.data(), 256);
    EXPECT_EQ(constants.pending_range_count(), 1u);
}

TEST(ConstantStreamSource, SectionsAreWrittenOnTheCurrentNodeOnly) {
    device_fixture f(2);
    afr_state& afr = f.device->afr();
    constant_stream_source source(*f.device, 4096, 256);
    EXPECT_FALSE(source.is_static());
    afr.advance();  // node 1 renders this frame

    const constant_buffer_pointers section = source.allocate_section(20);
    EXPECT_EQ(section.offset, 0);
    ASSERT_EQ(section.cpu_pointers.size(), 2u);
    EXPECT_EQ(section.cpu_pointers.afr_data(0), nullptr);
    ASSERT_NE(section.cpu_pointers.afr_data(1), nullptr);
    const afr_set<std::uint64_t>& ring = source.stream().gpu_buffer().gpu_addresses();
    for (std::size_t node = 0; node < 2; ++node) EXPECT_EQ(section.gpu_addresses.afr_data(node), ring.afr_data(node));

    const auto data = pattern(20, 5);
    source.write(section, data.data(), 20);
    EXPECT_EQ(std::memcmp(bytes_of(source.stream().gpu_buffer(), 1), data.data(), 20), 0);
    EXPECT_NE(std::memcmp(bytes_of(source.stream().gpu_buffer(), 0), data.data(), 20), 0);

    EXPECT_EQ(source.allocate_section(1).offset, 256);
    EXPECT_THROW(source.allocate_section(4097), graphics_error);
    EXPECT_THROW(source.write(section, data.data(), 4097), graphics_error);  // past the ring
    afr.advance();  // node 0: the section has no writable copy here
    EXPECT_THROW(source.write(section, data.data(), 20), graphics_error);
}

class ShaderConstantsBinding : public ::testing::Test {
protected:
    std::unique_ptr<constant_buffer_reflection> layout() {
        constant_buffer_reflection_builder builder = f.device->create_constant_buffer_reflection_builder(symbols);
        builder.set_name("per_draw");
        builder.add_constant("tint", 3);
        builder.add_constant("exposure");
        builder.add_constant("unset", 2);
        return builder.build();
    }

    device_fixture f{2};
    zel::symbol_table symbols;
    basic_shader_constant_updater<std::array<float, 3>> tint{{0.25f, 0.5f, 0.75f}};
    basic_shader_constant_updater<float> exposure{2.0f};
    shader_constant_table table{{{symbols.get("exposure"), &exposure}, {symbols.get("tint"), &tint}}};
};

TEST_F(ShaderConstantsBinding, EveryBindTakesAFreshStreamSectionAndFillsItByName) {
    constant_stream_source source(*f.device, 4096, 256);
    shader_constants_binding binding(layout());
    EXPECT_EQ(binding.size(), 32);
    EXPECT_EQ(binding.buffer(), nullptr);
    EXPECT_TRUE(binding.gpu_addresses().empty());

    binding.bind_and_write(source, table);
    EXPECT_EQ(binding.buffer(), &source);
    EXPECT_EQ(binding.section_offset(), 0);
    const std::uint8_t* ring = bytes_of(source.stream().gpu_buffer(), 0);
    float values[4];
    std::memcpy(values, ring, sizeof values);
    EXPECT_EQ(values[0], 0.25f);
    EXPECT_EQ(values[2], 0.75f);
    EXPECT_EQ(values[3], 2.0f);

    binding.bind(source);
    EXPECT_EQ(binding.section_offset(), 256);
    EXPECT_EQ(binding.gpu_addresses().afr_data(0), source.stream().gpu_buffer().gpu_addresses().afr_data(0) + 256);
    EXPECT_EQ(binding.cpu_addresses().afr_data(1), nullptr);
}

TEST_F(ShaderConstantsBinding, AStaticBindingLandsInTheGpuBufferAfterFlush) {
    static_constant_buffer constants(*f.device);
    constants.allocate_section(100);
    shader_constants_binding binding(layout());
    binding.bind_and_write(constants, table);
    EXPECT_EQ(binding.section_offset(), 256);
    EXPECT_EQ(constants.pending_range_count(), 1u);
    constants.flush();
    for (std::size_t node = 0; node < 2; ++node) {
        float exposure_on_gpu = 0;
        std::memcpy(&exposure_on_gpu, bytes_of(constants.gpu_buffer(), node) + 256 + 12, 4);
        EXPECT_EQ(exposure_on_gpu, 2.0f) << node;
    }
}

TEST_F(ShaderConstantsBinding, APlainSizeBindingOnlyBinds) {
    constant_stream_source source(*f.device, 4096, 256);
    shader_constants_binding binding(300);
    EXPECT_EQ(binding.reflection(), nullptr);
    binding.bind(source);
    binding.bind(source);
    EXPECT_EQ(binding.section_offset(), 512);  // 300 bytes take two 256-byte slots
    EXPECT_THROW(binding.bind_and_write(source, table), graphics_error);
}

}  // namespace
