#pragma once
// Draws coloured lines or triangles from a caller's vertex and index
// buffers under one transform, for debug views of the renderer. It owns a
// small program, a line state with depth test and a triangle state
// without, its own constant stream and a vertex buffer of the three
// coordinate axes. `draw` changes the transform and takes a new constant
// section: calls from several threads must be serialised by the caller.
#include <cstdint>
#include <memory>

#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/graphics/shader_constant_table.hpp"
#include "engine/zel/math/matrix.hpp"

namespace zel::graphics {
class basic_vertex_buffer;
class command_list;
class constant_stream_source;
class device;
class index_buffer;
class input_layout;
class pipeline_state;
class root_signature;
class shader_constants_binding;
class shading_program;
class vertex_buffer;
}  // namespace zel::graphics

namespace zel::graphics::tools {

class debug_drawer {
public:
    // Takes the device and the symbol table from `services` (std::logic_error
    // when either is missing); compilation, device and reflection failures
    // pass on.
    explicit debug_drawer(const zel::globals& services);
    ~debug_drawer();
    debug_drawer(const debug_drawer&) = delete;
    debug_drawer& operator=(const debug_drawer&) = delete;

    // Records one indexed draw of the index buffer's first range (between
    // its first two range boundaries), base vertex 0. Topology 4 (triangle
    // list) draws with the triangle state, any other with the line state.
    // An index buffer with fewer than two boundaries, or whose first range
    // ends before it starts, throws graphics_error before anything is
    // recorded.
    void draw(command_list& list, const math::matrix4& object_to_view_clip, const vertex_buffer& vertices,
              const index_buffer& indices, std::int32_t topology);

    // Three unit lines from the origin: x red, y green, z blue.
    const std::shared_ptr<basic_vertex_buffer>& axes() const { return axes_; }
    const input_layout_desc& layout() const { return layout_; }
    const shading_program& program() const { return *program_; }
    const pipeline_state& line_state() const { return *line_state_; }
    const pipeline_state& triangle_state() const { return *triangle_state_; }
    const math::matrix4& transform() const { return matrix_.value(); }

private:
    device* device_;
    std::unique_ptr<constant_stream_source> constant_stream_;
    symbol_table* symbols_;
    std::unique_ptr<root_signature> signature_;
    std::shared_ptr<pipeline_state> line_state_;
    std::shared_ptr<pipeline_state> triangle_state_;
    std::shared_ptr<shading_program> program_;
    const input_layout* native_layout_ = nullptr;
    input_layout_desc layout_;
    std::shared_ptr<basic_vertex_buffer> axes_;
    std::unique_ptr<shader_constants_binding> constants_;
    shader_constant_table constant_table_;
    basic_shader_constant_updater<math::matrix4> matrix_;
    basic_shader_constant_updater<math::vector<float, 3>> scale_;
};

}  // namespace zel::graphics::tools
