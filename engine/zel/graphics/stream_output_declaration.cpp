#include "engine/zel/graphics/stream_output_declaration.hpp"

#include <tuple>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

namespace {

// Negative when a is less, positive when b is less, zero when equal. Names
// compare byte-wise with the shorter one first on a common prefix, which
// std::string's comparison gives for char data compared as unsigned.
int compare_entries(const stream_output_entry& a, const stream_output_entry& b) {
    if (a.stream != b.stream) return a.stream < b.stream ? -1 : 1;
    if (const int c = a.semantic_name.compare(b.semantic_name); c != 0) return c < 0 ? -1 : 1;
    const auto rest = [](const stream_output_entry& e) {
        return std::tie(e.semantic_index, e.start_component, e.component_count, e.output_slot);
    };
    if (rest(a) < rest(b)) return -1;
    if (rest(b) < rest(a)) return 1;
    return 0;
}

}  // namespace

void stream_output_declaration::add(const stream_output_entry& entry) {
    ZEL_GRAPHICS_CHECK(entries.size() < max_entries);
    ZEL_GRAPHICS_CHECK(entry.output_slot >= 0 && entry.output_slot < static_cast<std::int32_t>(strides.size()));
    ZEL_GRAPHICS_CHECK(entry.component_count >= 0);
    entries.push_back(entry);
    strides[static_cast<std::size_t>(entry.output_slot)] += 4u * static_cast<std::uint32_t>(entry.component_count);
}

bool operator<(const stream_output_declaration& a, const stream_output_declaration& b) {
    for (std::size_t i = 0; i < a.strides.size(); ++i)
        if (a.strides[i] != b.strides[i]) return a.strides[i] < b.strides[i];
    if (a.entries.size() != b.entries.size()) return a.entries.size() < b.entries.size();
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        if (const int c = compare_entries(a.entries[i], b.entries[i]); c != 0) return c < 0;
    return false;
}

}  // namespace zel::graphics
