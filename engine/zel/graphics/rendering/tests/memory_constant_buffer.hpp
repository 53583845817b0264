#pragma once
// A constant buffer for tests of constant writers: every section is one CPU
// array at GPU address 0x1000, and reflected writes go through the shared
// by-name filler, as the device's buffers do.
#include <cstdint>
#include <vector>

#include "engine/zel/graphics/constant_buffer.hpp"
#include "engine/zel/graphics/constant_buffer_reflection.hpp"

namespace zel::graphics::rendering::testing {

class memory_constant_buffer final : public constant_buffer {
public:
    constant_buffer_pointers allocate_section(std::int32_t byte_count) override {
        bytes.assign(static_cast<std::size_t>(byte_count), 0xCD);
        constant_buffer_pointers p;
        p.cpu_pointers.push_back(bytes.data());
        p.gpu_addresses.push_back(0x1000);
        return p;
    }
    bool is_static() override { return false; }
    void write(const constant_buffer_pointers&, const void*, std::int32_t) override {}
    void write_reflected(const constant_buffer_pointers&, const constant_buffer_reflection& layout,
                         const shader_constant_table_list& tables) override {
        write_reflected_constants(bytes.data(), layout.size(), layout, tables);
    }
    std::vector<std::uint8_t> bytes;
};

}  // namespace zel::graphics::rendering::testing
