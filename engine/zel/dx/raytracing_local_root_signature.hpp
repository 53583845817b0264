#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/root_signature_reference.hpp"
#include "platform/win32/win32.hpp"

namespace zel::graphics::dx {

// A root signature whose parameters come from the shader records of the
// exports it names.
class raytracing_local_root_signature {
public:
    explicit raytracing_local_root_signature(const std::shared_ptr<root_signature>& signature)
        : reference(signature) {}

    void add_export(const std::string& name) { exports.push_back(platform::win32::widen(name)); }

    std::vector<std::wstring> exports;
    root_signature_reference reference;
};

}  // namespace zel::graphics::dx
