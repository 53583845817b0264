#pragma once
// The engine's viewport record, and the viewport that shows content of one
// aspect ratio centred in a target treated as having another.
#include <cstdint>
#include <utility>

namespace zel::graphics {

struct viewport {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float min_depth = 0.0f;
    float max_depth = 1.0f;

    viewport() = default;
    // The whole target.
    viewport(std::int32_t width, std::int32_t height)
        : width(static_cast<float>(width)), height(static_cast<float>(height)) {}
    viewport(float left, float top, float width, float height, float min_depth = 0.0f, float max_depth = 1.0f)
        : left(left), top(top), width(width), height(height), min_depth(min_depth), max_depth(max_depth) {}
};

// `target` is the size in pixels, `target_aspect` the aspect the target is
// taken to have and `content_aspect` that of what is shown. A wider content
// keeps the width and gets a centred band of rounded height; a narrower one
// keeps the height and gets a centred band of rounded width; equal aspects
// (and aspects that are not positive) give the whole target.
viewport fit_viewport(std::pair<std::int32_t, std::int32_t> target,
                      std::pair<std::int32_t, std::int32_t> target_aspect,
                      std::pair<std::int32_t, std::int32_t> content_aspect);

}  // namespace zel::graphics
