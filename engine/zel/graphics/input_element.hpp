#pragma once
// One vertex input of a layout: where in which stream a semantic's data lies.
#include <cstdint>
#include <string>

#include "engine/zel/graphics/semantic.hpp"

namespace zel::graphics {

struct input_element {
    std::string semantic_name;
    graphics::semantic semantic;
    std::int32_t format = 0;  // DXGI format number, 0 for unknown
    std::int32_t slot = 0;    // stream 0 to 3
    std::int32_t offset = 0;  // bytes inside the stream's vertex
    bool per_instance = false;
    std::int32_t step_rate = 0;
};

}  // namespace zel::graphics
