#include "sdk/vq_gfx_project/vq_gfx/viewport.hpp"

#include <cmath>

namespace vq_gfx {
namespace {

// Single precision, as the results are floats anyway.
std::int32_t scaled(std::int64_t numerator, std::int64_t denominator, std::int32_t length) {
    const float ratio = static_cast<float>(numerator) / static_cast<float>(denominator);
    return static_cast<std::int32_t>(std::floor(ratio * static_cast<float>(length) + 0.5f));
}

}  // namespace

viewport fit_viewport(std::pair<std::int32_t, std::int32_t> target_size,
                      std::pair<std::int32_t, std::int32_t> target_aspect,
                      std::pair<std::int32_t, std::int32_t> content_aspect, bool fit) {
    const auto [w, h] = target_size;
    // 64-bit products: aspect pairs that are not reduced must not overflow.
    const std::int64_t p = std::int64_t{target_aspect.second} * content_aspect.first;
    const std::int64_t q = std::int64_t{content_aspect.second} * target_aspect.first;

    std::int32_t x = 0, y = 0, width = w, height = h;
    // Fitting narrows the axis the content is too small for; filling stretches
    // the other one past the target.
    const bool scale_height = fit ? q < p : p < q;
    // A zero or negative aspect has no sensible fit (and would divide by
    // zero); it gets the whole target like equal aspects.
    if (p != q && p > 0 && q > 0) {
        if (scale_height) {
            height = scaled(q, p, h);
            y = (h - height) / 2;
        } else {
            width = scaled(p, q, w);
            x = (w - width) / 2;
        }
    }
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height), 0.0f,
            1.0f};
}

}  // namespace vq_gfx
