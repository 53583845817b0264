#include "engine/zel/graphics/pipeline_state_desc.hpp"

#include <functional>
#include <tuple>

#include "engine/zel/graphics/input_layout.hpp"

namespace zel::graphics {
namespace {

// Addresses compare through std::less, the one total order over pointers.
template <class T>
int compare_address(const T* a, const T* b) {
    if (std::less<const T*>{}(a, b)) return -1;
    if (std::less<const T*>{}(b, a)) return 1;
    return 0;
}

template <class T>
int compare_value(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compare_layouts(const input_layout* a, const input_layout* b) {
    if (!a || !b) return compare_value(a != nullptr, b != nullptr);
    if (a->less(*b)) return -1;
    if (b->less(*a)) return 1;
    return compare_address(a, b);
}

}  // namespace

bool operator<(const graphics_pipeline_state_desc& a, const graphics_pipeline_state_desc& b) {
    const int order[] = {
        compare_address(a.root_signature, b.root_signature),
        compare_address(a.program, b.program),
        compare_address(a.blend_state, b.blend_state),
        compare_value(a.sample_mask, b.sample_mask),
        compare_address(a.rasterizer_state, b.rasterizer_state),
        compare_address(a.depth_stencil_state, b.depth_stencil_state),
        compare_layouts(a.input_layout, b.input_layout),
        compare_value(a.primitive_topology_type, b.primitive_topology_type),
        compare_value(a.render_target_count, b.render_target_count),
        compare_value(a.render_target_formats, b.render_target_formats),
        compare_value(a.depth_stencil_format, b.depth_stencil_format),
        compare_value(a.sample_count, b.sample_count),
        compare_value(a.sample_quality, b.sample_quality),
    };
    for (int result : order)
        if (result != 0) return result < 0;
    return false;
}

bool compute_pipeline_state_desc_less::operator()(const compute_pipeline_state_desc& a,
                                                  const compute_pipeline_state_desc& b) const {
    const int by_root = compare_address(a.root_signature, b.root_signature);
    if (by_root != 0) return by_root < 0;
    return compare_address(a.program, b.program) < 0;
}

}  // namespace zel::graphics
