#pragma once
// The kind of the queries a query heap holds.
#include <cstdint>

namespace vq_gfx {

enum class query_type : std::uint32_t { timestamp = 0, pipeline_statistics = 1, occlusion = 2 };

// A pipeline-statistics query reads back this many 64-bit counters.
inline constexpr std::uint32_t pipeline_statistics_counter_count = 11;

}  // namespace vq_gfx
