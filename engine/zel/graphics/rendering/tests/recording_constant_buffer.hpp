#pragma once
// A constant buffer for tests of per-frame constant writers: sections are
// carved one after another from one CPU array, and every allocation and
// write is counted with its byte count, so a test sees what a frame wrote.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/zel/graphics/constant_buffer.hpp"
#include "engine/zel/graphics/constant_buffer_reflection.hpp"

namespace zel::graphics::rendering::testing {

class recording_constant_buffer final : public constant_buffer {
public:
    explicit recording_constant_buffer(bool is_static = false) : static_(is_static) { bytes.assign(1 << 16, 0xCD); }

    constant_buffer_pointers allocate_section(std::int32_t byte_count) override {
        constant_buffer_pointers p;
        p.offset = next;
        p.cpu_pointers.push_back(bytes.data() + next);
        p.gpu_addresses.push_back(0x1000 + static_cast<std::uint64_t>(next));
        next += (byte_count + 255) / 256 * 256;
        sections.push_back(byte_count);
        return p;
    }
    bool is_static() override { return static_; }
    void write(const constant_buffer_pointers& section, const void* data, std::int32_t byte_count) override {
        std::memcpy(bytes.data() + section.offset, data, static_cast<std::size_t>(byte_count));
        plain_writes.push_back(byte_count);
    }
    void write_reflected(const constant_buffer_pointers& section, const constant_buffer_reflection& layout,
                         const shader_constant_table_list& tables) override {
        write_reflected_constants(bytes.data() + section.offset, layout.size(), layout, tables);
        reflected_writes.push_back(section.offset);
    }
    // The float at a byte offset.
    float at(std::int32_t offset) const {
        float f;
        std::memcpy(&f, bytes.data() + offset, 4);
        return f;
    }

    std::vector<std::uint8_t> bytes;
    std::int32_t next = 0;
    bool static_;
    std::vector<std::int32_t> sections;
    std::vector<std::int32_t> plain_writes;
    std::vector<std::int32_t> reflected_writes;
};

}  // namespace zel::graphics::rendering::testing
