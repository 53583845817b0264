#include "engine_d3d11/d3d11/vertex_stream_section.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/zel/concurrent/thread.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"

namespace zel::inline d3d11 {
namespace {

std::unique_ptr<basic_buffer> stream_buffer(const device_resources& resources, std::uint64_t bytes) {
    const D3D11_BUFFER_DESC desc{static_cast<UINT>(bytes), D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER,
                                 D3D11_CPU_ACCESS_WRITE, 0, 0};
    return std::make_unique<basic_buffer>(resources, desc, nullptr);
}

}  // namespace

vertex_stream_section::vertex_stream_section(const device_resources& resources, std::uint32_t thread_count)
    : m_shared(stream_buffer(resources, shared_size)), m_highest_level(thread_count > 1 ? level_count - 1 : 0) {
    if (thread_count <= 1) return;
    m_per_thread.resize(thread_count);
    for (int level = 0; level < level_count; ++level)
        for (auto& buffers : m_per_thread) buffers[level] = stream_buffer(resources, std::uint64_t{1024} << level);
}

int vertex_stream_section::level_for(std::uint64_t length) {
    const float level = std::ceil(std::log2(16.0f * static_cast<float>(length) / 1024.0f));
    if (!(level > 0.0f)) return 0;
    return static_cast<int>(std::min(level, static_cast<float>(level_count - 1)));
}

vertex_stream_section::reservation vertex_stream_section::reserve(device_context& context, std::uint64_t length) {
    return reserve(context, length, context.is_immediate() ? 0 : zel::concurrent::thread::current_index());
}

vertex_stream_section::reservation vertex_stream_section::reserve(device_context& context, std::uint64_t length,
                                                                  std::uint64_t worker) {
    if (context.is_immediate()) {
        // A longer request would run past the end of the ring.
        if (length > shared_size)
            throw d3d11_error("Vertex stream section of " + std::to_string(length) +
                              " bytes does not fit the shared stream buffer of " + std::to_string(shared_size) +
                              " bytes.");
        std::uint64_t offset = m_write_offset;
        if (offset + length > shared_size) offset = 0;
        m_write_offset = offset + length;
        return {m_shared.get(), offset};
    }
    // Without buffers of its own a worker would write into another
    // thread's, or past a buffer's end.
    if (worker >= m_per_thread.size())
        throw d3d11_error("Vertex stream section has no buffers for worker thread " + std::to_string(worker) +
                          " (made for " + std::to_string(m_per_thread.size()) + ").");
    const int level = level_for(length);
    if (context.stream_offsets().size() < level_count) context.set_dynamic_vertex_stream_count(level_count);
    basic_buffer* chosen = m_per_thread[worker][level].get();
    const std::uint32_t offset = context.dynamic_vertex_stream_offset(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(length, UINT32_MAX)), static_cast<std::uint32_t>(level),
        1024u << level);
    return {chosen, offset};
}

stream_section_vertex_buffer::stream_section_vertex_buffer(vertex_stream_section& section,
                                                           const input_slot_layout& layout, std::uint64_t count,
                                                           device_context& context)
    : m_layout(layout), m_stride(layout.stride()), m_count(count), m_context(context), m_buffer(nullptr),
      m_offset(0), m_data(nullptr) {
    const auto reserved = section.reserve(context, std::uint64_t{m_stride} * count);
    m_buffer = reserved.buffer;
    m_offset = reserved.offset;
    const zel::com_ptr<ID3D11Buffer> native = m_buffer->native();
    const D3D11_MAPPED_SUBRESOURCE mapped =
        context.map(native.get(), 0, m_offset ? D3D11_MAP_WRITE_NO_OVERWRITE : D3D11_MAP_WRITE_DISCARD, 0);
    m_data = static_cast<std::byte*>(mapped.pData) + m_offset;
}

void stream_section_vertex_buffer::unmap() {
    const zel::com_ptr<ID3D11Buffer> native = m_buffer->native();
    m_context.native()->Unmap(native.get(), 0);
}

}  // namespace zel::d3d11
