#pragma once
// What the device can do beyond the basics, as a backend reports it once and
// keeps it.
#include <cstdint>
#include <vector>

namespace vq_gfx {

struct feature_support {
    bool variable_rate_shading = false;
    // Two further shading-rate abilities, both granted with tier 2.
    bool variable_rate_shading_tier2_a = false;
    bool variable_rate_shading_tier2_b = false;
    bool additional_shading_rates = false;
    // 2 once the shading-rate query succeeded, 1 otherwise.
    std::uint32_t shading_rate_query_state = 1;
    std::uint32_t shading_rate_tile_width = 0;
    std::uint32_t shading_rate_tile_height = 0;
    std::uint64_t reserved_value = 0;
    std::vector<std::uint32_t> supported_shading_rates;
    bool sampler_feedback_tier_0_9 = false;
    bool sampler_feedback_tier_1_0 = false;
    bool mesh_shaders_tier_1 = false;
    bool shader_model_6_5 = false;
    std::uint32_t min_wave_lane_count = 0;
    std::uint32_t max_wave_lane_count = 0;
    bool ray_tracing = false;
    bool ray_tracing_tier_1_1 = false;
    // Two further ray-tracing abilities, granted together with support.
    bool ray_tracing_ability_a = false;
    bool ray_tracing_ability_b = false;
    std::uint32_t max_trace_recursion_depth = 0;
    std::uint32_t shader_identifier_size = 0;
    std::uint32_t shader_table_alignment = 0;
    std::uint32_t shader_record_alignment = 0;
    std::uint32_t acceleration_structure_alignment = 0;
    std::uint8_t reserved_flags = 0;
    std::uint32_t reserved_count = 0;

    friend bool operator==(const feature_support&, const feature_support&) = default;
};

}  // namespace vq_gfx
