#include "sdk/vq_gfx_project/vq_gfx/binding_declaration_builder.hpp"

namespace vq_gfx {

bool binding_declaration_builder::add_binding(const vq_std::hashed_name& name, texture_view_dimension dimension) {
    if (sink && sink->allocator) sink->allocator->assign(current);
    set->add(name, kind, 0, current, dimension);
    if (!sink) {
        ++current.shader_register;
        ++current.vulkan_binding;
        return false;
    }
    return sink->text != nullptr;
}

std::string binding_declaration_builder::vulkan_binding_text() const {
    return "VQ_GFX_VK_BINDING(" + std::to_string(current.vulkan_binding) + ", " + std::to_string(set->set().space) +
           ")";
}

std::string binding_declaration_builder::register_text() const {
    return std::string("register(") + register_letter(current.type) + std::to_string(current.shader_register) +
           ", space" + std::to_string(current.space) + ")";
}

binding_declaration_builder& binding_declaration_builder::add_with_declaration(const vq_std::hashed_name& name,
                                                                               texture_view_dimension dimension) {
    if (add_binding(name, dimension)) {
        *sink->text += "#define VQ_RESOURCE_" + name.text + "(res_type) " + vulkan_binding_text() + "\\\nres_type " +
                       name.text + " : " + register_text() + ";\n\n";
    }
    return *this;
}

binding_declaration_builder& binding_declaration_builder::add_with_type_declaration(const vq_std::hashed_name& name,
                                                                                    std::string_view type_name) {
    if (add_binding(name, texture_view_dimension_from_type_name(type_name))) {
        *sink->text += vulkan_binding_text() + "\n" + std::string(type_name) + " " + name.text + " : " +
                       register_text() + ";\n";
    }
    return *this;
}

}  // namespace vq_gfx
