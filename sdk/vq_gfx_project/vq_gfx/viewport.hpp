#pragma once
// A viewport in target pixels, and the aspect-ratio fit of content into a
// target.
#include <cstdint>
#include <utility>

namespace vq_gfx {

struct viewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float min_depth = 0.0f;
    float max_depth = 1.0f;
};

// The viewport that shows content of `content_aspect` in a target of
// `target_size` pixels whose own aspect is `target_aspect`, centred. With
// `fit` the content lies wholly inside the target (letterbox or pillarbox);
// without it the content fills the target and overhangs it on one axis
// (negative offsets). Equal aspects give the whole target.
viewport fit_viewport(std::pair<std::int32_t, std::int32_t> target_size,
                      std::pair<std::int32_t, std::int32_t> target_aspect,
                      std::pair<std::int32_t, std::int32_t> content_aspect, bool fit);

}  // namespace vq_gfx
