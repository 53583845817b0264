#include "engine/zel/graphics/stream_output_declaration.hpp"

#include <tuple>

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

bool operator<(const stream_output_declaration& a, const stream_output_declaration& b) {
    for (std::size_t i = 0; i < a.strides.size(); ++i)
        if (a.strides[i] != b.strides[i]) return a.strides[i] < b.strides[i];
    if (a.entries.size() != b.entries.size()) return a.entries.size() < b.entries.size();
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        if (const int c = compare_entries(a.entries[i], b.entries[i]); c != 0) return c < 0;
    return false;
}

}  // namespace zel::graphics
