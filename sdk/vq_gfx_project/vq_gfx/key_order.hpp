#pragma once
// Strict weak orderings of the descriptions the frame graph keys its maps of
// render passes and pipelines with, so each native object is made once and
// found again. Each compares field by field in a fixed order and stops at
// the first difference; lists compare their lengths first (shorter first),
// then element by element; floats compare by value.
#include "sdk/vq_gfx_project/vq_gfx/pipeline_outputs.hpp"
#include "sdk/vq_gfx_project/vq_gfx/pipeline_state_desc.hpp"

namespace vq_gfx {

bool key_less(const attachment_output& a, const attachment_output& b);
bool key_less(const pipeline_outputs& a, const pipeline_outputs& b);
// Semantic names compare as text.
bool key_less(const graphics_pipeline_state_desc& a, const graphics_pipeline_state_desc& b);

// The comparator for ordered maps: key_less of its arguments.
struct key_order {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        return key_less(a, b);
    }
};

}  // namespace vq_gfx
