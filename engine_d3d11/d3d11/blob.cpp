#include "engine_d3d11/d3d11/blob.hpp"

#include <cstring>

namespace zel::inline d3d11 {

blob::blob(const void* bytes, std::size_t count, std::string name)
    : m_bytes(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + count),
      m_name(std::move(name)) {}

bool operator<(const blob& left, const blob& right) {
    if (left.size() != right.size()) return left.size() < right.size();
    // Comparing names only when the left one has a name would order a named
    // and an unnamed blob differently depending on which side each is on,
    // which no ordered set can rely on.
    if (!left.name().empty() || !right.name().empty()) return left.name() < right.name();
    return left.size() != 0 && std::memcmp(left.pointer(), right.pointer(), left.size()) < 0;
}

}  // namespace zel::d3d11
