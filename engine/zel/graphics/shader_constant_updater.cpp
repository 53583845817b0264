#include "engine/zel/graphics/shader_constant_updater.hpp"

namespace zel::graphics {

shader_constant_updater::~shader_constant_updater() = default;

}  // namespace zel::graphics
