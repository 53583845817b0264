#include "engine/zel/graphics/slice_view_descriptions.hpp"

#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics {
namespace {

std::int32_t array_dimension(const texture_desc& desc) {
    return (desc.array_size > 1 ? view_texture_2d_array : view_texture_2d) + (desc.sample_count > 1 ? 2 : 0);
}

}  // namespace

depth_stencil_view_desc depth_stencil_view_for_slice(const texture_desc& desc, std::int32_t slice) {
    depth_stencil_view_desc view;
    view.format = depth_view_format(desc.format);
    view.dimension = array_dimension(desc);
    view.flags = 0;
    view.a = 0;
    view.b = slice;
    view.c = 1;
    return view;
}

render_target_view_desc render_target_view_for_slice(const texture_desc& desc, std::int32_t slice,
                                                     std::int32_t mip) {
    render_target_view_desc view;
    view.format = desc.format;
    view.dimension = desc.depth > 0 ? view_texture_3d : array_dimension(desc);
    view.a = mip;
    view.b = slice;
    view.c = 1;
    return view;
}

resource_view_desc resource_view_for_slice(const texture_desc& desc, std::int32_t slice) {
    resource_view_desc view;
    view.format = readable_depth_format(desc.format);
    view.dimension = desc.sample_count > 1 ? view_texture_2d_ms_array : view_texture_2d_array;
    if (view.dimension == view_texture_2d_array) {
        view.a = 0;   // most detailed mip
        view.b = -1;  // all mips
    }
    view.c = slice;
    view.d = 1;
    view.e = 0;  // no LOD clamp
    return view;
}

unordered_view_desc unordered_view_for_slices(const texture_desc& desc, std::int32_t mip, std::int32_t first_slice,
                                              std::int32_t slice_count) {
    unordered_view_desc view;
    view.format = linear_format(desc.format);
    view.dimension = view_texture_2d_array;
    view.a = mip;
    view.d = first_slice;
    view.e = slice_count;
    return view;
}

}  // namespace zel::graphics
