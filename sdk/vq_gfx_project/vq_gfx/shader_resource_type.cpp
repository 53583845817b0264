#include "sdk/vq_gfx_project/vq_gfx/shader_resource_type.hpp"

namespace vq_gfx {

char register_letter(shader_resource_type type) {
    switch (type) {
        case shader_resource_type::sampler:
            return 's';
        case shader_resource_type::rw_texture:
        case shader_resource_type::rw_typed_buffer:
        case shader_resource_type::rw_byte_address_buffer:
        case shader_resource_type::rw_structured_buffer:
            return 'u';
        case shader_resource_type::constant_buffer_secondary:
        case shader_resource_type::constant_buffer:
        case shader_resource_type::root_constants:
            return 'b';
        default:
            return 't';
    }
}

}  // namespace vq_gfx
