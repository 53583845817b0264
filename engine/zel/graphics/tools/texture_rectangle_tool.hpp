#pragma once
// Draws a texture into an axis-aligned rectangle of the bound render target
// with one of six shader variants (plain, premultiplied alpha, single
// component, greyscale, high dynamic range, alpha channel) and a set of
// debug views. Offsets and sizes are fractions of the target measured from
// its top-left corner; the caller binds the target, viewport and scissor.
// Immutable after construction: several threads may record draws into
// different command lists at once.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/shader_type.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel {
class symbol_table;
}
namespace zel::graphics {
class command_list;
class device;
class input_layout_desc;
class pipeline_state;
class resource_table;
class shading_program;
}  // namespace zel::graphics
namespace zel::graphics::rendering {
class rendering_options;
}

namespace zel::graphics::tools {

// The debug views a draw may switch on, each a 0-or-1 word of the pixel
// constants.
struct texture_rectangle_flags {
    bool invert_result = false;
    bool degamma_before_output = false;
    bool unpack_normals = false;
    bool unpack_lightmap = false;
    bool non_linear_scaling = false;
    bool unpack_velocities = false;
    bool mask_debug = false;
};

// Which of the six states a draw takes, in the order the tool holds them.
enum class texture_rectangle_state : std::int32_t { hdr, plain, single_component, greyscale, premultiplied, alpha };

// The six programs: name, the pixel-shader variant's define line, and the
// warning mode of the pixel stage (the HDR view tolerates warnings).
struct texture_rectangle_program {
    const char* name;
    const char* define;
    compilation_warning_mode pixel_warning_mode;
};
inline constexpr std::size_t texture_rectangle_program_count = 6;
extern const texture_rectangle_program texture_rectangle_programs[texture_rectangle_program_count];

class texture_rectangle_tool {
public:
    using float2 = math::vector<float, 2>;
    using float4 = math::vector<float, 4>;

    // Compilation and device failures pass on.
    texture_rectangle_tool(device& device, symbol_table& symbols, rendering::rendering_options& options);
    ~texture_rectangle_tool();
    texture_rectangle_tool(const texture_rectangle_tool&) = delete;
    texture_rectangle_tool& operator=(const texture_rectangle_tool&) = delete;

    // Records one textured rectangle. The state follows the format and the
    // multipliers: (0, 0, 0, 1) shows alpha, float formats the HDR view,
    // one-channel formats the single-component view, other multipliers
    // the greyscale view. Without multipliers the multiplier words keep
    // what the command list last had. A format the channel-count query
    // does not know throws its graphics_error before anything is recorded.
    void draw(command_list& list, const resource_table& texture, std::int32_t format, const float2& offset,
              const float2& size, const float2& uv_offset, const float2& uv_scale, bool premultiplied_alpha,
              float alpha, const float4* colour_multipliers, const texture_rectangle_flags& flags = {}) const;
    // Format 29 with premultiplied alpha, no multipliers, no debug view.
    void draw_premultiplied(command_list& list, const resource_table& texture, const float2& offset,
                            const float2& size, const float2& uv_offset, const float2& uv_scale, float alpha) const;

    const pipeline_state& state(texture_rectangle_state which) const;
    // In the order of texture_rectangle_programs.
    const shading_program& program(std::size_t index) const;
    const input_layout_desc& layout() const;

    class implementation;

private:
    std::unique_ptr<implementation> impl_;
};

// The choice `draw` makes; throws the channel-count query's graphics_error
// for an unknown format.
texture_rectangle_state choose_texture_rectangle_state(std::int32_t format, bool premultiplied_alpha,
                                                       const math::vector<float, 4>* colour_multipliers);

}  // namespace zel::graphics::tools
