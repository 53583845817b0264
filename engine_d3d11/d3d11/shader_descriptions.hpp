#pragma once
// What the shader reflection interface reports about one shader, as plain
// descriptions whose names point into one owned, ordered string set. Held by
// the shader reflection and stored in its ".reflection" cache file.
#include <set>
#include <string>
#include <vector>

#include "platform/d3dcompiler/d3dcompiler.hpp"

namespace zel::inline d3d11 {

struct constant_buffer_info {
    D3D11_SHADER_BUFFER_DESC desc{};
    std::vector<D3D11_SHADER_VARIABLE_DESC> variable_descs;
    std::vector<D3D11_SHADER_TYPE_DESC> variable_type_descs;
};

struct shader_descriptions {
    shader_descriptions() = default;
    // Names point into `strings`, whose nodes a move keeps and a copy would
    // not.
    shader_descriptions(const shader_descriptions&) = delete;
    shader_descriptions& operator=(const shader_descriptions&) = delete;
    shader_descriptions(shader_descriptions&&) = default;
    shader_descriptions& operator=(shader_descriptions&&) = default;

    // The stored copy of the text (an equal text is stored once); null
    // stays null.
    const char* intern(const char* text);

    D3D11_SHADER_DESC desc{};
    std::vector<D3D11_SHADER_INPUT_BIND_DESC> resource_bindings;
    std::vector<constant_buffer_info> constant_buffers;
    std::vector<D3D11_SIGNATURE_PARAMETER_DESC> input_parameters;
    std::set<std::string> strings;
};

}  // namespace zel::d3d11
