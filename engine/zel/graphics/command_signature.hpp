#pragma once
// A native command signature made by the device without a root signature:
// the layout of the argument words an indirect call reads. Its first word
// is the native object, as command lists take it; released through the
// device.
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/resource_descriptions.hpp"

namespace zel::graphics {

class device;

class command_signature : public native_holder {
public:
    // The device's failure passes on.
    command_signature(graphics::device& device, const command_signature_desc& desc);
    ~command_signature();
    command_signature(const command_signature&) = delete;
    command_signature& operator=(const command_signature&) = delete;

    const command_signature_desc& description() const { return desc_; }

private:
    graphics::device* device_;
    command_signature_desc desc_;
};

}  // namespace zel::graphics
