#pragma once
// The payload and attribute sizes of a ray-tracing pipeline's shaders, for
// the exports it names (none: every export not otherwise configured).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32.hpp"

namespace zel::graphics::dx {

class raytracing_shader_config {
public:
    explicit raytracing_shader_config(std::int32_t max_payload_size) : max_payload_size(max_payload_size) {}

    void add_export(const std::string& name) { exports.push_back(platform::win32::widen(name)); }

    std::vector<std::wstring> exports;
    // Two floats: the barycentrics of a triangle hit.
    std::int32_t max_attribute_size = 8;
    std::int32_t max_payload_size;
};

}  // namespace zel::graphics::dx
