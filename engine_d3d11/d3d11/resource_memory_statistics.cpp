#include "engine_d3d11/d3d11/resource_memory_statistics.hpp"

#include <algorithm>
#include <string>

namespace zel::inline d3d11 {

resource_memory_statistics::~resource_memory_statistics() {
    if (!m_log) return;
    zel::light_mutex::scoped_lock guard(m_lock);
    for (const auto& [kind, r] : m_records) {
        m_log->log_string(std::string(kind_name(kind)) + ":");
        m_log->log_string(std::to_string(r.peak_bytes) + " bytes");
    }
}

void resource_memory_statistics::add(std::int32_t kind, std::uint64_t bytes) {
    zel::light_mutex::scoped_lock guard(m_lock);
    record& r = m_records[kind];
    r.kind = kind;
    r.bytes += bytes;
    r.count += 1;
    r.peak_bytes = std::max(r.peak_bytes, r.bytes);
    r.peak_count = std::max(r.peak_count, r.count);
}

void resource_memory_statistics::remove(std::int32_t kind, std::uint64_t bytes) {
    zel::light_mutex::scoped_lock guard(m_lock);
    record& r = m_records[kind];
    r.kind = kind;
    r.bytes -= bytes;
    r.count -= 1;
}

resource_memory_statistics::record resource_memory_statistics::of(std::int32_t kind) const {
    zel::light_mutex::scoped_lock guard(m_lock);
    const auto found = m_records.find(kind);
    return found == m_records.end() ? record{kind, 0, 0, 0, 0} : found->second;
}

const char* resource_memory_statistics::kind_name(std::int32_t kind) {
    switch (kind) {
        case resource_kind_buffer: return "buffer_resource";
        case resource_kind_texture_1d: return "texture_1d_resource";
        case resource_kind_texture_2d: return "texture_2d_resource";
        case resource_kind_texture_3d: return "texture_3d_resource";
        default: return "unknown_resource";
    }
}

}  // namespace zel::d3d11
