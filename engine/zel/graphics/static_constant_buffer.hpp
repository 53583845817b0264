#pragma once
// Constant sections written once (after loading) and read by every frame:
// kept in device memory, written through a persistently mapped upload
// buffer on every node and copied over by an explicit flush. Sections are
// never freed. There is no lock: allocations, writes and flush must not
// overlap. The owner destroys it only while the GPU is idle.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/constant_buffer.hpp"

namespace zel::graphics {

class device;

class static_constant_buffer final : public constant_buffer {
public:
    static constexpr std::int32_t capacity = 0x800000;
    // The constant-buffer placement alignment of Direct3D 12.
    static constexpr std::int32_t section_alignment = 256;

    // The device's errors pass on when a buffer, the mapping or the copy
    // list cannot be made.
    explicit static_constant_buffer(device& device);
    ~static_constant_buffer() override;

    // Throws graphics_error "Out of static constant buffer memory" once the
    // sections pass the buffer's end; every later allocation fails too.
    constant_buffer_pointers allocate_section(std::int32_t byte_count) override;
    bool is_static() override { return true; }
    // Both writes go to every node's upload memory and are remembered for
    // the next flush. A write past the buffer's end throws graphics_error.
    void write(const constant_buffer_pointers& section, const void* data, std::int32_t byte_count) override;
    void write_reflected(const constant_buffer_pointers& section, const constant_buffer_reflection& layout,
                         const shader_constant_table_list& tables) override;

    // Copies what was written since the last flush into the device buffer,
    // on every node's main queue; does not wait for the copies.
    void flush();

    const buffer& gpu_buffer() const { return *m_buffer; }
    std::int32_t offset_in_bytes() const { return m_offset_in_bytes; }
    std::size_t pending_range_count() const { return m_pending.size(); }

private:
    struct pending_range {
        std::int32_t offset;
        std::int32_t byte_count;
    };

    void check_fits(const constant_buffer_pointers& section, std::int32_t byte_count) const;

    device& m_device;
    const afr_state* m_afr;
    std::unique_ptr<command_list> m_copy_list;
    std::unique_ptr<buffer> m_buffer;
    std::int32_t m_offset_in_bytes = 0;
    std::unique_ptr<buffer> m_upload_buffer;
    mapped_subresource m_upload_mapping;
    std::vector<pending_range> m_pending;
};

}  // namespace zel::graphics
