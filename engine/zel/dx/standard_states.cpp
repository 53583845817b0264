#include "engine/zel/dx/standard_states.hpp"

namespace zel::graphics::dx {
namespace {

// Factors and functions in Direct3D 12 numbering.
constexpr std::int32_t zero = 1, one = 2, src_color = 3, src_alpha = 5, inv_src_alpha = 6, dest_color = 9,
                       src1_color = 16, src1_alpha = 18;
constexpr std::int32_t add = 1;
constexpr std::int32_t never = 1, equal = 3, less_equal = 4, greater = 5, greater_equal = 7, always = 8;
constexpr std::int32_t wrap = 1, clamp = 3;

struct rasterizer_row {
    std::int32_t fill;  // 0 solid, 1 wireframe
    std::int32_t cull;  // 0 back, 1 front, 2 none
    std::int32_t depth_clip_off;
    float slope_bias;
};
constexpr rasterizer_row rasterizer_rows[] = {{0, 0, 0, 0.0f}, {0, 0, 1, 0.0f}, {0, 2, 1, 0.0f}, {0, 0, 1, 1.0f},
                                              {0, 1, 1, 0.0f}, {0, 2, 0, 0.0f}, {1, 2, 0, 0.0f}, {1, 2, 1, 0.0f}};

struct depth_row {
    std::int32_t depth_off;
    std::int32_t write_off;
    std::int32_t function;
};
constexpr depth_row depth_rows[] = {{0, 0, greater}, {0, 0, less_equal},    {0, 0, greater_equal}, {1, 1, greater},
                                    {0, 1, greater}, {0, 1, equal}, {0, 1, greater_equal}, {0, 0, always}};

struct blend_row {
    bool blend;
    std::int32_t src, dest, src_alpha, dest_alpha;
    std::uint8_t write_mask;
};
constexpr blend_row blend_rows[] = {
    {false, one, zero, one, zero, 15},
    {true, src_alpha, inv_src_alpha, src_alpha, inv_src_alpha, 15},
    {true, one, inv_src_alpha, zero, inv_src_alpha, 15},
    {true, one, inv_src_alpha, zero, inv_src_alpha, 15},
    {true, one, one, one, one, 15},
    {true, src_alpha, one, src_alpha, one, 15},
    {true, one, one, zero, one, 15},
    {true, src_alpha, inv_src_alpha, zero, inv_src_alpha, 15},
    {true, src_alpha, one, zero, one, 0},
    {true, one, one, one, one, 15},  // order-independent transparency; target 1 below
    {true, one, src1_color, one, src1_alpha, 15},
    {true, zero, src_color, zero, src_alpha, 15},
    {true, one, src_alpha, zero, src_alpha, 15},
};
constexpr std::size_t oit_blend = 9;

struct sampler_row {
    std::uint32_t filter;
    std::int32_t address;
    std::int32_t comparison;
};
constexpr sampler_row sampler_rows[] = {{0x15, clamp, never},    {0x10000, clamp, never}, {0x0, clamp, never},
                                        {0x10014, clamp, never}, {0x14, clamp, never},    {0x10014, wrap, never},
                                        {0x14, wrap, never},     {0x15, clamp, never},    {0x10080, clamp, less_equal},
                                        {0x10094, clamp, less_equal}};

render_target_blend_desc target_blend(bool blend, std::int32_t src, std::int32_t dest, std::int32_t src_alpha,
                                      std::int32_t dest_alpha, std::uint8_t write_mask) {
    return {blend ? 0 : 1, src, dest, add, src_alpha, dest_alpha, add, write_mask};
}

}  // namespace

blend_desc standard_states::blend_description(std::size_t index) {
    const blend_row& row = blend_rows[index];
    blend_desc desc;
    desc.alpha_to_coverage_off = 1;
    desc.independent_blend_off = 1;
    for (render_target_blend_desc& target : desc.render_targets) target = target_blend(false, one, zero, one, zero, 15);
    desc.render_targets[0] = target_blend(row.blend, row.src, row.dest, row.src_alpha, row.dest_alpha, row.write_mask);
    if (index == oit_blend) {
        desc.alpha_to_coverage_off = 0;
        desc.independent_blend_off = 0;
        desc.render_targets[1] = target_blend(true, dest_color, zero, zero, zero, 15);
    }
    return desc;
}

sampler_desc standard_states::sampler_description(std::size_t index) {
    const sampler_row& row = sampler_rows[index];
    sampler_desc desc;
    desc.filter = row.filter;
    desc.address_u = desc.address_v = desc.address_w = row.address;
    desc.comparison_function = row.comparison;
    return desc;
}

root_signature_description standard_states::basic_root_signature_description() {
    root_signature_description desc(4);
    const std::int32_t range_types[] = {0, 3, 2, 1};
    const std::uint32_t counts[] = {128, 16, 8, 8};
    for (std::uint32_t i = 0; i < 4; ++i) {
        const descriptor_range range{range_types[i], counts[i], 0, 0, 0};
        desc.set_descriptor_table(i, 1, &range, 0);
    }
    return desc;
}

standard_states::standard_states(device& device) {
    try {
        for (std::size_t i = 0; i < rasterizer_count; ++i) {
            const rasterizer_row& row = rasterizer_rows[i];
            rasterizer_states_[i] =
                make_rasterizer_state(device, row.fill, row.cull, row.depth_clip_off, row.slope_bias);
        }
        for (std::size_t i = 0; i < depth_stencil_count; ++i) {
            const depth_row& row = depth_rows[i];
            depth_stencil_states_[i] = make_depth_stencil_state(device, row.depth_off, row.write_off, row.function);
        }
        for (std::size_t i = 0; i < blend_count; ++i) blend_states_[i] = make_blend_state(device, blend_description(i));
        basic_root_signature_ = std::make_shared<root_signature>(device, basic_root_signature_description(), "basic");
        std::array<sampler_desc, sampler_count> samplers;
        for (std::size_t i = 0; i < samplers.size(); ++i) samplers[i] = sampler_description(i);
        sampler_table_ = std::make_unique<graphics::sampler_table>(device, sampler_count, samplers.data());
        sampler_binding_.first_descriptor = sampler_table_->table().gpu_handles;
    } catch (...) {
        release();
        throw;
    }
}

standard_states::~standard_states() { release(); }

void standard_states::release() {
    sampler_table_.reset();
    basic_root_signature_.reset();
    for (auto it = blend_states_.rbegin(); it != blend_states_.rend(); ++it) it->reset();
    empty_slot_.reset();
    for (auto it = depth_stencil_states_.rbegin(); it != depth_stencil_states_.rend(); ++it) it->reset();
    for (auto it = rasterizer_states_.rbegin(); it != rasterizer_states_.rend(); ++it) it->reset();
}

}  // namespace zel::graphics::dx
