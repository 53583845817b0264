#include "engine/zel/graphics/rendering/make_define.hpp"

#include <cstdint>

#include "engine/zel/graphics/shader_defines.hpp"

namespace zel::graphics::rendering {

std::string make_define(const std::string& name, int value) {
    return define_string(name, std::to_string(static_cast<std::uint32_t>(value)));
}

}  // namespace zel::graphics::rendering
