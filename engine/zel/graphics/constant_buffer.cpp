#include "engine/zel/graphics/constant_buffer.hpp"

namespace zel::graphics {

constant_buffer::~constant_buffer() = default;

}  // namespace zel::graphics
