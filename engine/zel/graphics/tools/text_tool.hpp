#pragma once
// Draws single-colour text from a glyph atlas: a string becomes textured
// quads, up to 8,192 glyphs per draw call, written into a per-frame vertex
// ring and drawn with one shared index buffer. Per frame: `begin`, then any
// number of `draw` calls into command lists of that frame, from one thread
// at a time.
//
// The vertex ring holds several full batches for every frame the device
// may have in flight, so a frame's text never overwrites vertices the GPU
// has not read yet. Without a fence set a frame may draw up to
// `batches_per_frame` full batches of glyphs (more small strings are fine
// up to the same number of vertices); a frame that asks for more throws
// graphics_error instead of overwriting. With the rendering tools' fence
// set the ring waits for the GPU instead.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/graphics/shader_constant_table.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel {
class symbol_table;
}
namespace zel::graphics {
class afr_fence_set;
class command_list;
class constant_stream_source;
class device;
class gpu_stream;
class index_buffer;
class input_layout;
class pipeline_state;
class root_signature;
class sampler_table;
class shader_constants_binding;
class shading_program;
class texture_font;
}  // namespace zel::graphics

namespace zel::graphics::tools {

// Where the next glyph goes, in target pixels from the top-left corner,
// and how the font is scaled and placed in depth.
struct text_cursor {
    float x = 0.0f;
    float y = 0.0f;
    float horizontal_scale = 1.0f;
    float vertical_scale = 1.0f;
    float depth = 0.0f;
};

// The two texts of the tool's program in one shading language.
struct text_program_sources {
    const char* vertex;
    const char* pixel;
};
text_program_sources text_tool_sources(bool glsl);

class text_tool {
public:
    static constexpr std::int32_t vertex_stride = 20;
    // One batch: 655,360 bytes of vertices, four per glyph.
    static constexpr std::int32_t batch_bytes = 655360;
    static constexpr std::int32_t glyphs_per_batch = 8192;
    static constexpr std::int32_t batches_per_frame = 4;

    // `float_output` picks a 16-bit float render target instead of 8-bit
    // sRGB. `fences` (may be null) are those of the queue that executes the
    // frames; they must outlive the tool. Device, compilation and
    // reflection failures pass on.
    text_tool(device& device, symbol_table& symbols, bool float_output, afr_fence_set* fences = nullptr);
    ~text_tool();
    text_tool(const text_tool&) = delete;
    text_tool& operator=(const text_tool&) = delete;

    // Starts the frame's text: the colour becomes (0.2, 0.2, 0.2, 1) in a
    // new constant section, which the following draws bind.
    void begin();

    // Records `text` at the cursor and returns the cursor after it (scales
    // and depth unchanged). A line feed moves down one line and back to the
    // starting x; characters without a glyph, or that the font's locale
    // does not class as printable, are skipped. `target_width` and
    // `target_height` are the render target's size in pixels.
    text_cursor draw(text_cursor& cursor, const texture_font& font, const std::string& text,
                     std::int32_t target_width, std::int32_t target_height, command_list& list);

    // The ring's size: every frame in flight gets room for
    // batches_per_frame batches and the spill of one more.
    static std::uint32_t ring_bytes(std::int32_t frames_in_flight);

    const gpu_stream& vertex_ring() const { return *vertex_ring_; }
    const index_buffer& indices() const { return *indices_; }
    const input_layout_desc& layout() const { return layout_; }
    const shading_program& program() const { return *program_; }
    const pipeline_state& state() const { return *state_; }
    const math::vector<float, 4>& colour() const { return colour_.value(); }

private:
    device* device_;
    std::unique_ptr<constant_stream_source> constant_stream_;
    std::unique_ptr<shader_constants_binding> constants_;
    std::shared_ptr<shading_program> program_;
    input_layout_desc layout_;
    const input_layout* native_layout_ = nullptr;
    std::unique_ptr<root_signature> signature_;
    std::unique_ptr<pipeline_state> state_;
    std::unique_ptr<index_buffer> indices_;
    basic_shader_constant_updater<math::vector<float, 4>> colour_;
    shader_constant_table constant_table_;
    std::unique_ptr<sampler_table> samplers_;
    std::unique_ptr<gpu_stream> vertex_ring_;
    bool fenced_;
    // Vertex bytes asked for since the last begin, for the unfenced ring.
    std::uint64_t frame_bytes_ = 0;
};

}  // namespace zel::graphics::tools
