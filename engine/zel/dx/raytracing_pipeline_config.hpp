#pragma once
#include <cstdint>

namespace zel::graphics::dx {

// How deep rays may be traced from within hit and miss shaders.
class raytracing_pipeline_config {
public:
    explicit raytracing_pipeline_config(std::int32_t max_trace_recursion_depth)
        : max_trace_recursion_depth(max_trace_recursion_depth) {}

    std::int32_t max_trace_recursion_depth;
};

}  // namespace zel::graphics::dx
