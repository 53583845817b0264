#include "engine/zel/graphics/viewport.hpp"

#include <cmath>

namespace zel::graphics {

viewport fit_viewport(std::pair<std::int32_t, std::int32_t> target,
                      std::pair<std::int32_t, std::int32_t> target_aspect,
                      std::pair<std::int32_t, std::int32_t> content_aspect) {
    const auto [w, h] = target;
    // 64-bit products, so aspects that are not reduced cannot overflow.
    const std::int64_t a = std::int64_t{target_aspect.first} * content_aspect.second;
    const std::int64_t b = std::int64_t{content_aspect.first} * target_aspect.second;
    std::int32_t left = 0, top = 0, width = w, height = h;
    if (a > 0 && b > 0 && a < b) {
        height = static_cast<std::int32_t>(std::floor(static_cast<float>(a) * static_cast<float>(h) /
                                                          static_cast<float>(b) +
                                                      0.5f));
        top = (h - height) / 2;
    } else if (a > 0 && b > 0 && a > b) {
        width = static_cast<std::int32_t>(std::floor(static_cast<float>(b) * static_cast<float>(w) /
                                                         static_cast<float>(a) +
                                                     0.5f));
        left = (w - width) / 2;
    }
    return viewport(static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                    static_cast<float>(height), 0.0f, 1.0f);
}

}  // namespace zel::graphics
