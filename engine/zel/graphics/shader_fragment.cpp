#include "engine/zel/graphics/shader_fragment.hpp"

namespace zel::graphics {

void shader_fragment::merge_into(shader_fragment& target) const {
    merge_unique(target.inputs, inputs);
    merge_unique(target.extra_inputs, extra_inputs);
    merge_unique(target.outputs, outputs);
    target.code += code;
}

std::uint32_t material_code_hash(const std::string& code) {
    std::uint32_t hash = 0;
    for (const char c : code)
        hash = hash * 101u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return hash;
}

}  // namespace zel::graphics
