#pragma once
// Constant sections for values that change every frame, taken from a GPU
// upload ring. Each AFR frame is rendered on one node, so only the current
// node's copy of a section is written.
#include <cstdint>

#include "engine/zel/graphics/constant_buffer.hpp"
#include "engine/zel/graphics/gpu_stream.hpp"

namespace zel::graphics {

class constant_stream_source final : public constant_buffer {
public:
    // The ring's size, alignment and optional fences as gpu_stream takes
    // them.
    constant_stream_source(device& device, std::uint32_t size, std::uint32_t alignment,
                           afr_fence_set* fences = nullptr);

    constant_buffer_pointers allocate_section(std::int32_t byte_count) override;
    bool is_static() override { return false; }
    // Both writes go to the current node's copy. A section taken on another
    // node, or a write past the ring's end, throws graphics_error.
    void write(const constant_buffer_pointers& section, const void* data, std::int32_t byte_count) override;
    void write_reflected(const constant_buffer_pointers& section, const constant_buffer_reflection& layout,
                         const shader_constant_table_list& tables) override;

    gpu_stream& stream() { return m_stream; }

private:
    std::uint8_t* writable(const constant_buffer_pointers& section, std::int32_t byte_count) const;

    gpu_stream m_stream;
    const afr_state* m_afr;
};

}  // namespace zel::graphics
