#pragma once
// The tessellation shader inputs of a geometry as the geometry forwards to
// them: the per-frame update and the writes of their constant block. Made
// by the tessellation build.
namespace zel::graphics {
class constant_buffer;
}

namespace zel::graphics::rendering {

class view;

class tessellation_inputs {
public:
    virtual ~tessellation_inputs() = default;
    virtual bool active() const = 0;
    virtual bool tessellated() const = 0;
    virtual void update(const view& view, float time) = 0;
    // Allocates the block's section from `buffer` and writes the
    // tessellation constants into it.
    virtual void write_tessellation_constants(constant_buffer& buffer) = 0;
    // Writes the input constants: nothing when tessellated; in place when
    // the bound buffer is static; else into a newly allocated section.
    virtual void write(constant_buffer& buffer) = 0;

protected:
    tessellation_inputs() = default;
};

}  // namespace zel::graphics::rendering
