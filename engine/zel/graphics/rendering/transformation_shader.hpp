#pragma once
// A generated vertex-transformation shader for one kind of pass, shared
// through the rendering caches by every item with the same key.
#include <cstdint>
#include <string>

#include "engine/zel/graphics/rendering/rendering_shader_type.hpp"

namespace zel {
class symbol_table;
}

namespace zel::graphics {
struct shader_fragment;
}

namespace zel::graphics::rendering {

class tessellation_pass_entry;
struct transformer_instance_cache;

// What a transformation shader is made from.
struct transformation_shader_arguments {
    symbol_table* symbols = nullptr;
    transformer_instance_cache* instances = nullptr;
    std::string name;
    const tessellation_pass_entry* pass_entry = nullptr;
    const shader_fragment* transformer_fragment = nullptr;
    rendering_shader_type type = rendering_shader_type::gbuf;
    bool vertex_displacement = false;
    bool material_flag_1 = false;
    bool material_flag_4 = false;
    bool item_flag = false;
    bool variant_n8 = false;
    bool variant_n10 = false;
    bool planet = false;
    bool reserved = false;
    bool skinned_gbuffer = false;
    // The negation of the device's feature-level 11.0 query.
    bool device_flag = false;
};

class transformation_shader {
public:
    virtual ~transformation_shader() = default;
};

}  // namespace zel::graphics::rendering
