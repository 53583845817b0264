#include "engine_d3d11/d3d11/shader_descriptions.hpp"

namespace zel::inline d3d11 {

const char* shader_descriptions::intern(const char* text) {
    if (!text) return nullptr;
    return strings.insert(text).first->c_str();
}

}  // namespace zel::d3d11
