#include "engine_d3d11/d3d11/tessellation_constants.hpp"

#include "engine_d3d11/d3d11/resource_factory.hpp"

namespace zel::inline d3d11 {

std::shared_ptr<basic_constant_buffer> make_tessellation_constants(const resource_factory& factory) {
    struct constant {
        const char* name;
        std::uint32_t components;
    };
    static constexpr constant block[] = {
        {"TessellationFactor", 1},
        {"TessellationDistanceSteepnessExponent", 1},
        {"DisplacementScale", 1},
        {"DisplacementBias", 1},
        {"DisplacementMapStepThreshold", 1},
        {"TessellationDistancePoint", 3},
        {"TessellationViewHeightToPixelsScale", 1},
        {"TessellationViewDistanceToWScaleBias", 2},
    };
    constant_list_builder constants;
    constants.reserve(std::size(block));
    for (const auto& c : block) constants.add(factory.symbol(c.name), c.components, 1);
    return make_basic_constant_buffer(factory.device_resources(), constants);
}

}  // namespace zel::d3d11
