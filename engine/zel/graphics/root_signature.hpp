#pragma once
// A root signature made by the device from a description. Its first word is
// the native object, so it is also the holder command lists and pipeline
// states read; it keeps a copy of its description so that equal layouts can
// share one native signature.
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/root_signature_description.hpp"

namespace zel::graphics {

class device;

class root_signature : public native_holder {
public:
    // Asks the device for the native object; its failure passes on.
    root_signature(device& device, const root_signature_description& description);
    // The same, then gives the native object a debug name.
    root_signature(device& device, const root_signature_description& description, const char* name);
    ~root_signature();
    root_signature(const root_signature&) = delete;
    root_signature& operator=(const root_signature&) = delete;

    void* native_object() const { return native; }
    const root_signature_description& description() const { return description_; }

private:
    root_signature_description description_;
    device* device_;
};

// The key order of a root-signature cache: the description order, then the
// flags, so layouts that differ only in their flags are kept apart.
struct root_signature_key_less {
    bool operator()(const root_signature_description& a, const root_signature_description& b) const {
        if (a < b) return true;
        if (b < a) return false;
        return a.flags < b.flags;
    }
};

}  // namespace zel::graphics
