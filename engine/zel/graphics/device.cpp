#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

device::~device() = default;

}  // namespace zel::graphics
