#include "engine/zel/graphics/command_signature.hpp"

#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

command_signature::command_signature(graphics::device& device, const command_signature_desc& desc)
    : device_(&device), desc_(desc) {
    native = device.create_command_signature(desc, nullptr);
}

command_signature::~command_signature() {
    if (native) device_->destroy_command_signature(native);
}

}  // namespace zel::graphics
