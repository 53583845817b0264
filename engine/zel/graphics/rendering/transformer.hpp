#pragma once
// The part of a vertex shader that takes a vertex from object to world
// space. The renderer has a static and a skinning transformer, made once
// through the rendering object factory and shared by every item.
#include <string>

#include "engine/zel/graphics/shader_fragment.hpp"

namespace zel::graphics::rendering {

class transformer {
public:
    virtual ~transformer() = default;
    // "skinned" for the skinning transformer.
    virtual const std::string& name() const = 0;
    // What the transformation shaders built for it read, write and run:
    // the fragment for an object whose transformation comes from a
    // constant buffer.
    virtual const shader_fragment& fragment() const = 0;
    // The fragment for instances whose transformations arrive as
    // per-instance vertex data; empty for a transformer without one.
    virtual const shader_fragment& instanced_vertex_interface() const;
};

}  // namespace zel::graphics::rendering
