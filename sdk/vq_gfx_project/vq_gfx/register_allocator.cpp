#include "sdk/vq_gfx_project/vq_gfx/register_allocator.hpp"

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx {

void register_allocator::assign(binding_declaration& declaration) {
    // An undeclared type has no register class; handing it a register of some
    // class would make the generated declaration silently wrong.
    if (declaration.type <= shader_resource_type::none ||
        declaration.type > shader_resource_type::acceleration_structure)
        VQ_GFX_THROW_ERROR("declaration.type", "A generated declaration needs a resource type with a register class.");
    if (pending_new_space >= 0) {
        ++space;
        next_b = next_t = next_u = next_s = 0;
    }
    std::int32_t* counter = &next_t;
    switch (register_letter(declaration.type)) {
        case 's':
            counter = &next_s;
            break;
        case 'u':
            counter = &next_u;
            break;
        case 'b':
            counter = &next_b;
            break;
        default:
            break;
    }
    declaration.shader_register = (*counter)++;
    declaration.space = space;
    declaration.vulkan_binding = next_vulkan_binding++;
    pending_new_space = -1;
}

}  // namespace vq_gfx
