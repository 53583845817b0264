#include "engine/zel/graphics/root_signature.hpp"

#include <cstring>

#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

root_signature::root_signature(device& device, const root_signature_description& description)
    : description_(description), device_(&device) {
    native = device.create_root_signature(description_);
}

root_signature::root_signature(device& device, const root_signature_description& description, const char* name)
    : root_signature(device, description) {
    if (name) device.set_native_object_name(native, static_cast<std::uint32_t>(std::strlen(name)), name);
}

root_signature::~root_signature() { device_->destroy_root_signature(native); }

}  // namespace zel::graphics
