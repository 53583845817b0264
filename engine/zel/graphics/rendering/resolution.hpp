#pragma once
#include <cstdint>

namespace zel::graphics::rendering {

// A size in pixels: width, then height.
struct resolution {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend constexpr bool operator==(const resolution&, const resolution&) = default;
};

}  // namespace zel::graphics::rendering
