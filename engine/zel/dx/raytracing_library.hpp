#pragma once
// One compiled ray-tracing shader library and the names it exports.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/zel/graphics/shader_bytecode.hpp"
#include "platform/win32/win32.hpp"

namespace zel::graphics::dx {

class raytracing_library {
public:
    // Keeps the non-empty names as UTF-16 (here: wide) text, in order.
    raytracing_library(std::shared_ptr<const shader_bytecode> bytecode, const std::vector<std::string>& export_names);

    std::shared_ptr<const shader_bytecode> bytecode;
    std::set<std::wstring> export_names;
};

}  // namespace zel::graphics::dx
