#include "engine/zel/graphics/feature_level.hpp"

namespace zel::graphics {

feature_level::~feature_level() = default;

}  // namespace zel::graphics
