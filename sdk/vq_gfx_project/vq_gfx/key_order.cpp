#include "sdk/vq_gfx_project/vq_gfx/key_order.hpp"

#include <cstring>
#include <string_view>
#include <tuple>

namespace vq_gfx {

bool key_less(const attachment_output& a, const attachment_output& b) {
    auto fields = [](const attachment_output& x) {
        return std::tie(x.format, x.load_operation, x.reserved_a, x.initial_state, x.pass_state, x.final_state,
                        x.reserved_b);
    };
    return fields(a) < fields(b);
}

bool key_less(const pipeline_outputs& a, const pipeline_outputs& b) {
    if (a.color_attachments.size() != b.color_attachments.size())
        return a.color_attachments.size() < b.color_attachments.size();
    for (std::size_t i = 0; i < a.color_attachments.size(); ++i) {
        if (key_less(a.color_attachments[i], b.color_attachments[i])) return true;
        if (key_less(b.color_attachments[i], a.color_attachments[i])) return false;
    }
    if (key_less(a.depth_attachment, b.depth_attachment)) return true;
    if (key_less(b.depth_attachment, a.depth_attachment)) return false;
    return a.no_bind < b.no_bind;
}

namespace {

// Lists compare their lengths first, then element by element.
template <class T, class Less>
bool list_less(const std::vector<T>& a, const std::vector<T>& b, Less less) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (less(a[i], b[i])) return true;
        if (less(b[i], a[i])) return false;
    }
    return false;
}

std::string_view text(const char* s) { return s ? std::string_view(s) : std::string_view(); }

bool attribute_less(const vertex_attribute& a, const vertex_attribute& b) {
    return std::tuple(text(a.semantic_name), a.format, a.offset) < std::tuple(text(b.semantic_name), b.format, b.offset);
}

bool vertex_buffer_less(const vertex_buffer_layout& a, const vertex_buffer_layout& b) {
    if (a.stride != b.stride) return a.stride < b.stride;
    return list_less(a.attributes, b.attributes, attribute_less);
}

auto rasterizer_fields(const rasterizer_state& r) {
    return std::tuple(r.fill_mode, r.cull_mode, r.front_face, r.depth_clip, r.depth_bias_enabled, r.depth_bias,
                      r.slope_scaled_depth_bias, r.depth_bias_clamp);
}

auto blend_fields(const render_target_blend& t) {
    return std::tuple(t.enabled, t.source_color, t.destination_color, t.color_operation, t.source_alpha,
                      t.destination_alpha, t.alpha_operation, t.write_mask);
}

}  // namespace

bool key_less(const graphics_pipeline_state_desc& a, const graphics_pipeline_state_desc& b) {
    if (a.topology != b.topology) return a.topology < b.topology;
    if (list_less(a.vertex_buffers, b.vertex_buffers, vertex_buffer_less)) return true;
    if (list_less(b.vertex_buffers, a.vertex_buffers, vertex_buffer_less)) return false;
    if (a.shaders != b.shaders) return a.shaders < b.shaders;
    if (rasterizer_fields(a.rasterizer) != rasterizer_fields(b.rasterizer))
        return rasterizer_fields(a.rasterizer) < rasterizer_fields(b.rasterizer);
    const auto depth = [](const depth_state& d) { return std::tuple(d.test, d.write, d.comparison); };
    if (depth(a.depth) != depth(b.depth)) return depth(a.depth) < depth(b.depth);
    for (std::size_t i = 0; i < a.blend.targets.size(); ++i)
        if (blend_fields(a.blend.targets[i]) != blend_fields(b.blend.targets[i]))
            return blend_fields(a.blend.targets[i]) < blend_fields(b.blend.targets[i]);
    return false;
}

}  // namespace vq_gfx
