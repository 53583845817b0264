#pragma once
// The input of one ray-tracing shader library: its HLSL text and the names
// of the shaders it exports.
#include <string>
#include <vector>

namespace zel::graphics {

class ray_tracing_shader_source {
public:
    explicit ray_tracing_shader_source(const std::string& source) : source(source) {}

    void add_export(const std::string& name) { exports.push_back(name); }

    std::string source;
    std::vector<std::string> exports;
};

}  // namespace zel::graphics
