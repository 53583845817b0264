#pragma once
// Where shaders read their constants from: a section of GPU memory the CPU
// fills. Renderers allocate a section, write it and bind its GPU addresses
// with the command list's constant-buffer operations.
#include <cstdint>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/constant_buffer_reflection.hpp"
#include "engine/zel/graphics/shader_constant_table.hpp"

namespace zel::graphics {

struct constant_buffer_pointers {
    // What the command list binds: the section's address on every node.
    afr_set<std::uint64_t> gpu_addresses;
    // Where the CPU writes the section on every node; null for nodes that
    // must not be written.
    afr_set<void*> cpu_pointers;
    // Of the section in its buffer.
    std::int32_t offset = 0;
};

class constant_buffer {
public:
    constant_buffer() = default;
    virtual ~constant_buffer();
    constant_buffer(const constant_buffer&) = delete;
    constant_buffer& operator=(const constant_buffer&) = delete;

    virtual constant_buffer_pointers allocate_section(std::int32_t byte_count) = 0;
    virtual bool is_static() = 0;
    virtual void write(const constant_buffer_pointers& section, const void* data, std::int32_t byte_count) = 0;
    // Fills the section by name from the tables, `layout.size()` bytes.
    virtual void write_reflected(const constant_buffer_pointers& section, const constant_buffer_reflection& layout,
                                 const shader_constant_table_list& tables) = 0;
};

}  // namespace zel::graphics
