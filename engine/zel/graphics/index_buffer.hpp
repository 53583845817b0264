#pragma once
// 16-bit indices in a GPU buffer of their own.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::graphics {

class buffer;
class device;

class index_buffer {
public:
    // With indices: device memory (kind 4) holding them; without: upload
    // memory for the caller to fill. The buffer starts in the index buffer
    // state. A negative count, or one whose bytes do not fit a buffer's
    // 32-bit size, throws graphics_error.
    index_buffer(device& device, const std::uint16_t* indices, std::int32_t index_count);
    // The same, for geometry drawn in parts: `ranges` lists the boundaries
    // of its index ranges in place of 0 and the count.
    index_buffer(device& device, const std::uint16_t* indices, std::int32_t index_count,
                 std::vector<std::uint32_t> ranges);
    // A view of indices in a buffer shared with other index buffers: the
    // buffer's addresses at offset 0, `size` bytes of `format` indices.
    index_buffer(device& device, std::shared_ptr<buffer> shared, DXGI_FORMAT format,
                 std::vector<std::uint32_t> ranges, std::int32_t index_count, std::int32_t size);
    ~index_buffer();
    index_buffer(const index_buffer&) = delete;
    index_buffer& operator=(const index_buffer&) = delete;

    // The range boundaries: 0 and the index count unless given.
    const std::vector<std::uint32_t>& ranges() const { return m_ranges; }
    std::int32_t index_count() const { return m_index_count; }
    const std::shared_ptr<buffer>& gpu_buffer() const { return m_buffer; }
    DXGI_FORMAT format() const { return m_format; }
    const afr_set<std::uint64_t>& gpu_addresses() const { return m_gpu_addresses; }
    std::int32_t size() const { return m_size; }
    graphics::device& owner() const { return *m_device; }
    // What a command list's set_index_buffer takes.
    index_buffer_binding binding() const;

private:
    std::vector<std::uint32_t> m_ranges;
    std::int32_t m_index_count;
    // Before the buffer: it is made with this many bytes.
    std::int32_t m_size;
    std::shared_ptr<buffer> m_buffer;
    DXGI_FORMAT m_format = DXGI_FORMAT_R16_UINT;
    afr_set<std::uint64_t> m_gpu_addresses;
    device* m_device;
};

}  // namespace zel::graphics
