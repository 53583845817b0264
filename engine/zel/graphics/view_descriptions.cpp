#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics {

resource_view_desc empty_resource_view() {
    resource_view_desc v;
    v.format = 0;
    v.dimension = 0;
    return v;
}

resource_view_desc resource_view(std::uint32_t format, std::int32_t dimension) {
    resource_view_desc v;
    v.format = format;
    v.dimension = dimension;
    v.unused_0 = 0;
    switch (dimension) {
        case view_texture_2d:
        case view_texture_3d:
        case view_texture_cube:
        case view_buffer:
        case view_raw_buffer:
            v.a = 0;
            v.b = -1;
            v.c = 0;
            break;
        case view_texture_2d_array:
        case view_texture_2d_ms_array:
        case view_texture_cube_array:
            v.a = 0;
            v.b = -1;
            v.c = 0;
            v.d = -1;
            v.e = 0;
            break;
        case view_acceleration_structure:
            v.a = 0;
            v.b = 0;
            break;
        default: break;
    }
    return v;
}

render_target_view_desc render_target_view_2d(std::uint32_t format, std::int32_t mip_slice, std::int32_t c) {
    render_target_view_desc v;
    v.format = format;
    v.dimension = view_texture_2d;
    v.a = mip_slice;
    v.b = 0;
    v.c = c;
    return v;
}

depth_stencil_view_desc read_only_depth_view_2d(std::uint32_t format) {
    depth_stencil_view_desc v;
    v.format = format;
    v.dimension = view_texture_2d;
    v.flags = 1;  // D3D12_DSV_FLAG_READ_ONLY_DEPTH
    v.a = 0;
    v.b = 0;
    v.c = 1;
    return v;
}

unordered_view_desc empty_unordered_view() {
    unordered_view_desc v;
    v.dimension = 0;
    return v;
}

std::uint32_t readable_depth_format(std::uint32_t format) {
    switch (format) {
        case 19: return 21;  // R32G8X24_TYPELESS -> R32_FLOAT_X8X24_TYPELESS
        case 39: return 41;  // R32_TYPELESS -> R32_FLOAT
        case 44: return 46;  // R24G8_TYPELESS -> R24_UNORM_X8_TYPELESS
        case 53: return 56;  // R16_TYPELESS -> R16_UNORM
        default: return format;
    }
}

std::uint32_t depth_view_format(std::uint32_t format) {
    switch (format) {
        case 19: return 20;
        case 39: return 40;
        case 44: return 45;
        case 53: return 55;
        default: return format;
    }
}

std::uint32_t linear_format(std::uint32_t format) {
    switch (format) {
        case 29: return 28;
        case 91: return 87;
        case 93: return 88;
        default: return format;
    }
}

resource_view_desc resource_view_for_texture(const texture_desc& desc) {
    resource_view_desc v;
    v.format = readable_depth_format(desc.format);
    v.dimension = desc.depth > 0 ? view_texture_3d : desc.sample_count < 2 ? view_texture_2d : view_texture_2d_ms;
    v.a = 0;
    v.b = -1;
    v.c = 0;
    return v;
}

resource_view_desc resource_view_for_texture_array(const texture_desc& desc) {
    resource_view_desc v;
    v.format = readable_depth_format(desc.format);
    v.dimension = desc.sample_count < 2 ? view_texture_2d_array : view_texture_2d_ms_array;
    v.a = 0;
    v.b = -1;
    v.c = 0;
    v.d = desc.array_size;
    v.e = 0;
    return v;
}

resource_view_desc resource_view_for_cube(const texture_desc& desc) {
    resource_view_desc v;
    v.format = readable_depth_format(desc.format);
    v.a = 0;
    v.b = desc.mip_levels;
    if (desc.array_size < 7) {
        v.dimension = view_texture_cube;
        v.c = 0;
    } else {
        v.dimension = view_texture_cube_array;
        v.c = 0;
        v.d = desc.array_size / 6;
        v.e = 0;
    }
    return v;
}

render_target_view_desc render_target_view_for_texture(const texture_desc& desc) {
    render_target_view_desc v;
    v.format = desc.format;
    v.dimension = desc.depth > 0 ? view_texture_3d
                                 : view_texture_2d + (desc.array_size > 1 ? 1 : 0) + (desc.sample_count > 1 ? 2 : 0);
    v.a = 0;
    v.b = 0;
    v.c = desc.array_size;
    return v;
}

depth_stencil_view_desc depth_stencil_view_for_texture(const texture_desc& desc) {
    depth_stencil_view_desc v;
    v.format = depth_view_format(desc.format);
    const bool multisampled = desc.sample_count > 1;
    if (desc.array_size < 2) v.dimension = multisampled ? view_texture_2d_ms : view_texture_2d;
    else v.dimension = multisampled ? view_texture_2d_ms_array : view_texture_2d_array;
    v.flags = 0;
    v.a = 0;
    v.b = 0;
    v.c = desc.array_size;
    return v;
}

namespace {

unordered_view_desc unordered_view(std::uint32_t format, const texture_desc& desc, std::int32_t mip_slice) {
    unordered_view_desc v;
    v.format = format;
    v.dimension = desc.depth > 0 ? view_texture_3d : view_texture_2d;
    v.a = mip_slice;
    v.d = 0;
    v.e = desc.depth > 0 ? desc.depth : 1;
    return v;
}

}  // namespace

unordered_view_desc unordered_view_for_texture(const texture_desc& desc) {
    return unordered_view(linear_format(desc.format), desc, 0);
}

unordered_view_desc unordered_view_for_mip(const texture_desc& desc, std::int32_t mip_slice) {
    return unordered_view(desc.format, desc, mip_slice);
}

unordered_view_desc unordered_view_for_all_slices(const texture_desc& desc) {
    unordered_view_desc v;
    v.format = desc.format;
    v.dimension = view_texture_2d_array;
    v.a = 0;
    v.d = 0;
    v.e = desc.array_size;
    return v;
}

}  // namespace zel::graphics
