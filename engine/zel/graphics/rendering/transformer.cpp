#include "engine/zel/graphics/rendering/transformer.hpp"

namespace zel::graphics::rendering {

const shader_fragment& transformer::instanced_vertex_interface() const {
    static const shader_fragment none;
    return none;
}

}  // namespace zel::graphics::rendering
