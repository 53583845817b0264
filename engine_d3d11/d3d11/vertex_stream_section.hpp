#pragma once
// Transient vertex memory for many recording threads at once (text,
// overlays, particles). The immediate context writes into one shared 1 MB
// ring; each worker recording a deferred context has eight buffers of its
// own, 1 KB to 128 KB, and takes the smallest that holds sixteen sections of
// the requested length, so that it maps with no-overwrite except when a
// ring starts over.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine_d3d11/d3d11/buffer.hpp"
#include "engine_d3d11/d3d11/vertex_buffer.hpp"

namespace zel::inline d3d11 {

class device_context;

class vertex_stream_section {
public:
    static constexpr std::uint64_t shared_size = 1048576;
    static constexpr int level_count = 8;

    struct reservation {
        basic_buffer* buffer = nullptr;
        std::uint64_t offset = 0;
    };

    // Per-worker buffers only when made for more than one thread.
    vertex_stream_section(const device_resources& resources, std::uint32_t thread_count);
    vertex_stream_section(const vertex_stream_section&) = delete;
    vertex_stream_section& operator=(const vertex_stream_section&) = delete;

    // A range of `length` bytes for the context, from the calling engine
    // thread's buffers on a deferred context. Throws d3d11_error for more
    // than the shared ring holds, or, on a deferred context, when the
    // section has no buffers for the thread.
    reservation reserve(device_context& context, std::uint64_t length);
    // The same for the worker of index `worker`.
    reservation reserve(device_context& context, std::uint64_t length, std::uint64_t worker);

    // The level a deferred request of `length` bytes uses: the smallest
    // whose buffer (1024 << level bytes) holds 16 such requests, at most 7.
    static int level_for(std::uint64_t length);

    int highest_level() const { return m_highest_level; }
    basic_buffer& shared_buffer() const { return *m_shared; }
    std::size_t thread_count() const { return m_per_thread.size(); }
    basic_buffer& thread_buffer(std::size_t thread, int level) const { return *m_per_thread.at(thread).at(level); }

private:
    std::unique_ptr<basic_buffer> m_shared;
    std::uint64_t m_write_offset = 0;
    int m_highest_level;
    std::vector<std::array<std::unique_ptr<basic_buffer>, level_count>> m_per_thread;
};

// Vertices written straight into a range of a stream section: the creator
// writes through `data`, unmaps, binds it as a plain vertex buffer and
// draws, all on the same context.
class stream_section_vertex_buffer final : public vertex_buffer {
public:
    // Maps the reserved buffer with no-overwrite, or with discard when the
    // range starts at 0.
    stream_section_vertex_buffer(vertex_stream_section& section, const input_slot_layout& layout,
                                 std::uint64_t count, device_context& context);
    stream_section_vertex_buffer(const stream_section_vertex_buffer&) = delete;
    stream_section_vertex_buffer& operator=(const stream_section_vertex_buffer&) = delete;

    zel::com_ptr<ID3D11Buffer> native_buffer() const override { return m_buffer->native(); }
    std::uint32_t stride() const override { return m_stride; }
    std::uint32_t offset() const override { return static_cast<std::uint32_t>(m_offset); }
    std::uint64_t count() const override { return m_count; }
    const input_slot_layout& layout() const override { return m_layout; }
    std::shared_ptr<vertex_buffer> clone(const device_resources&) const override { return {}; }

    std::byte* data() const { return m_data; }
    // Unmaps the reserved buffer on the context's native context.
    void unmap();

private:
    input_slot_layout m_layout;
    std::uint32_t m_stride;
    std::uint64_t m_count;
    device_context& m_context;
    basic_buffer* m_buffer;
    std::uint64_t m_offset;
    std::byte* m_data;
};

}  // namespace zel::d3d11
