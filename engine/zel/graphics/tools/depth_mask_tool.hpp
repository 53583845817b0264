#pragma once
// Masks the parts of the render target outside a portal's screen rectangle
// while a portal view is drawn: four quads cover everything outside the
// rectangle (grown by 5 % and clipped to the target), writing depth 0 and
// a constant colour. Drawing is on only while the depth-mask switch of the
// rendering options is on. `set_portal_rectangle` runs on the render
// thread before a view's tasks; `draw` inside one of them; they never
// overlap.
//
// Every draw uploads the corners anew into a ring that holds
// `views_per_frame` uploads for every frame the device may have in flight,
// so a second portal view of a frame, or the next frame, never overwrites
// corners the GPU has not read; with the rendering tools' fence set the
// ring waits for the GPU instead.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel {
class symbol_table;
}
namespace zel::graphics {
class afr_fence_set;
class command_list;
class device;
class gpu_stream;
class index_buffer;
class input_layout;
class pipeline_state;
class root_signature;
class shading_program;
class shading_program_builder;
}  // namespace zel::graphics
namespace zel::graphics::rendering {
class rendering_options;
}

namespace zel::graphics::tools {

// A portal on the screen: its centre, the target width its coordinates
// refer to, and its radius.
struct portal_rectangle {
    float centre_x = 0.0f;
    float centre_y = 0.0f;
    float reference_width = 1.0f;
    float radius = 0.0f;
};

// The view's viewport by its centre and half extents, in target pixels.
struct portal_viewport {
    float centre_x = 0.0f;
    float centre_y = 0.0f;
    float unused = 0.0f;
    float half_width = 0.0f;
    float half_height = 0.0f;
};

// The uncovered window as fractions of the viewport: left, right, bottom
// and top edges.
struct portal_window {
    float left = 0.0f;
    float right = 1.0f;
    float bottom = 0.0f;
    float top = 1.0f;
};
portal_window portal_window_of(const portal_rectangle& rectangle, const portal_viewport& viewport,
                               float target_width);

// The builder of the tool's program "depth_mask", both stages set.
std::unique_ptr<shading_program_builder> make_depth_mask_program(device& device);

class depth_mask_tool {
public:
    using float3 = math::vector<float, 3>;
    static constexpr std::int32_t corner_count = 16;
    static constexpr std::int32_t index_count = 24;
    static constexpr std::int32_t views_per_frame = 64;

    // `fences` (may be null) are those of the queue that executes the
    // frames; they must outlive the tool. Device and compilation failures
    // pass on.
    depth_mask_tool(device& device, symbol_table& symbols, rendering::rendering_options& options,
                    afr_fence_set* fences = nullptr);
    ~depth_mask_tool();
    depth_mask_tool(const depth_mask_tool&) = delete;
    depth_mask_tool& operator=(const depth_mask_tool&) = delete;

    // Rewrites the 16 corners of the four mask quads.
    void set_portal_rectangle(const portal_rectangle& rectangle, const portal_viewport& viewport,
                              float target_width);
    // Records the mask when the depth-mask switch is on; nothing otherwise.
    void draw(command_list& list);

    // 24 positions; the first 16 are the corners of the quads, four each.
    const std::array<float3, 24>& corners() const { return corners_; }
    static const std::array<std::uint16_t, index_count>& indices();
    static std::uint32_t ring_bytes(std::int32_t frames_in_flight);
    const gpu_stream& ring() const { return *stream_; }
    const shading_program& program() const { return *program_; }
    const pipeline_state& state() const { return *state_; }
    const input_layout_desc& layout() const { return layout_; }

private:
    std::array<float3, 24> corners_{};
    std::unique_ptr<gpu_stream> stream_;
    std::unique_ptr<root_signature> signature_;
    std::unique_ptr<pipeline_state> state_;
    std::unique_ptr<index_buffer> index_buffer_;
    std::unique_ptr<shading_program> program_;
    input_layout_desc layout_;
    const input_layout* native_layout_ = nullptr;
    rendering::rendering_options* options_;
};

}  // namespace zel::graphics::tools
