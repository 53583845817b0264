#pragma once
// Backend objects are named by typed indexes into the owning backend's tables,
// never by pointers. The tag keeps kinds apart: a buffer handle does not
// convert to a texture handle. A handle means something only to the backend
// that issued it. Each SDK build declares its own tags.
#include <compare>
#include <cstdint>

namespace vq_gfx {

template <typename Tag>
struct native_data_handle {
    // All bits set: no object.
    static constexpr std::uint64_t none_value = ~0ull;

    std::uint64_t value = none_value;

    constexpr native_data_handle() = default;
    constexpr explicit native_data_handle(std::uint64_t index) : value(index) {}

    static constexpr native_data_handle none() { return native_data_handle{}; }
    constexpr bool is_none() const { return value == none_value; }

    friend constexpr bool operator==(native_data_handle, native_data_handle) = default;
    friend constexpr auto operator<=>(native_data_handle, native_data_handle) = default;
};

}  // namespace vq_gfx
