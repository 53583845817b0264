#include "engine/zel/graphics/rendering/light.hpp"

namespace zel::graphics::rendering {

light::~light() = default;

bool light::set_parameter_source(const symbol&, const std::shared_ptr<parameter_source_base>&) { return false; }

}  // namespace zel::graphics::rendering
