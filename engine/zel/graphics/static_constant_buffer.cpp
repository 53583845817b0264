#include "engine/zel/graphics/static_constant_buffer.hpp"

#include <cstring>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {
namespace {

using resource_states::copy_dest;
using resource_states::vertex_and_constant_buffer;

// Reports name this source and signature as the engine's error reports
// always have.
constexpr const char* buffer_source = "engine/zel/graphics/static_constant_buffer";
constexpr const char* allocate_signature =
    "struct zel::graphics::constant_buffer_pointers __cdecl "
    "zel::graphics::static_constant_buffer::allocate_section(int)";

resource_barrier transition(const native_resource& resource, resource_state before, resource_state after) {
    resource_barrier barrier;
    barrier.kind = 0;
    barrier.resource = resource;
    barrier.subresource = 0xFFFFFFFF;
    barrier.state_before = before;
    barrier.state_after = after;
    return barrier;
}

}  // namespace

static_constant_buffer::static_constant_buffer(device& device) : m_device(device), m_afr(&device.afr()) {
    // Closed at once, so that every flush starts with a reset.
    m_copy_list = device.create_command_list(command_list_type::direct, true, nullptr, "static_constant_buffer - copy");
    m_copy_list->close();
    m_buffer = std::make_unique<buffer>(device, memory_kinds::device, buffer_desc{capacity, 0},
                                        vertex_and_constant_buffer, nullptr);
    m_upload_buffer =
        std::make_unique<buffer>(device, memory_kinds::upload, buffer_desc{capacity, 0},
                                   resource_states::generic_read, nullptr);
    m_upload_mapping = device.map(m_upload_buffer->native(), 0, map_every_node, map_write, 0, 0, 0);
}

static_constant_buffer::~static_constant_buffer() {
    m_device.unmap(m_upload_buffer->native(), 0, map_every_node);
    m_upload_buffer.reset();
    m_copy_list.reset();
    m_pending.clear();
    m_buffer.reset();
}

constant_buffer_pointers static_constant_buffer::allocate_section(std::int32_t byte_count) {
    ZEL_GRAPHICS_CHECK(byte_count >= 0);
    constant_buffer_pointers section;
    section.offset = m_offset_in_bytes;
    section.cpu_pointers = afr_set<void*>(m_afr);
    section.gpu_addresses = afr_set<std::uint64_t>(m_afr);
    for (std::int32_t node = 0; node < m_afr->node_count; ++node) {
        const auto n = static_cast<std::size_t>(node);
        section.cpu_pointers.push_back(static_cast<std::uint8_t*>(m_upload_mapping.data.afr_data(n)) + section.offset);
        section.gpu_addresses.push_back(m_buffer->gpu_addresses().afr_data(n) + static_cast<std::uint64_t>(section.offset));
    }
    // Computed in 64 bits so that a huge request cannot wrap the offset
    // back into the buffer; the offset then stays past the end.
    const std::int64_t next = static_cast<std::int64_t>(m_offset_in_bytes) +
                              (static_cast<std::int64_t>(byte_count) + section_alignment - 1) /
                                  section_alignment * section_alignment;
    m_offset_in_bytes = next > m_buffer->size() ? m_buffer->size() + 1 : static_cast<std::int32_t>(next);
    if (!(m_offset_in_bytes <= m_buffer->size()))
        throw graphics_error(buffer_source, __LINE__, allocate_signature,
                             "m_offset_in_bytes <= m_buffer->desc().byte_width",
                             "Out of static constant buffer memory");
    return section;
}

void static_constant_buffer::check_fits(const constant_buffer_pointers& section, std::int32_t byte_count) const {
    ZEL_GRAPHICS_CHECK(byte_count >= 0 && section.offset >= 0 &&
                       static_cast<std::int64_t>(section.offset) + byte_count <= m_buffer->size());
}

void static_constant_buffer::write(const constant_buffer_pointers& section, const void* data,
                                   std::int32_t byte_count) {
    check_fits(section, byte_count);
    for (void* destination : section.cpu_pointers)
        if (byte_count > 0) std::memcpy(destination, data, static_cast<std::size_t>(byte_count));
    m_pending.push_back({section.offset, byte_count});
}

void static_constant_buffer::write_reflected(const constant_buffer_pointers& section,
                                             const constant_buffer_reflection& layout,
                                             const shader_constant_table_list& tables) {
    check_fits(section, layout.size());
    for (void* destination : section.cpu_pointers)
        write_reflected_constants(static_cast<std::uint8_t*>(destination), layout.size(), layout, tables);
    m_pending.push_back({section.offset, layout.size()});
}

void static_constant_buffer::flush() {
    if (m_pending.empty()) return;
    const native_resource gpu = m_buffer->native();
    const native_resource upload = m_upload_buffer->native();
    const resource_barrier to_copy = transition(gpu, vertex_and_constant_buffer, copy_dest);
    const resource_barrier back = transition(gpu, copy_dest, vertex_and_constant_buffer);
    for (std::int32_t node = 0; node < m_afr->node_count; ++node) {
        m_copy_list->reset(nullptr, node);
        m_copy_list->resource_barriers(1, &to_copy);
        for (const pending_range& range : m_pending)
            m_copy_list->copy_buffer_region(gpu, range.offset, upload, range.offset, range.byte_count);
        m_copy_list->resource_barriers(1, &back);
        m_copy_list->close();
        command_list* lists[] = {m_copy_list.get()};
        m_device.main_command_queue().execute(1, lists);
    }
    m_pending.clear();
}

}  // namespace zel::graphics
