#pragma once
// The upscaling service: when the settings ask for it the test creates it,
// registers it in the globals and lets it choose the render size; the
// scene is then rendered smaller and each frame's upscale to the output
// size is recorded into the frame's command list. The upscaler runtime
// belongs to the display driver, so nothing here throws for its failures:
// a failed set-up leaves the service unavailable, a failed feature creation
// or evaluation skips that frame's upscale and is retried next frame.
#include <array>
#include <cstdint>

#include "engine/zel/graphics/afr_state.hpp"
#include "platform/ngx/ngx.hpp"

namespace zel {
class globals;
}
namespace zel::graphics {
class command_list;
class device;
class texture;
}  // namespace zel::graphics
namespace zel::graphics::dx {
class dx_device;
}

namespace zel::graphics::rendering {

class rendering_options;
class view;

// What the frame task that records the upscale hands over: its command
// list, its GPU node (negative: the frame's current AFR node) and the AFR
// state.
struct dlss_task_context {
    command_list& list;
    std::int32_t node_index;
    const afr_state& afr;
};

// The renderer's targets the upscale reads and writes, per GPU node: the
// lit colour at render size, depth, motion vectors and the output at output
// size. A missing motion-vector target passes none.
struct dlss_render_targets {
    std::array<texture*, afr_state::max_node_count> colour{};
    std::array<texture*, afr_state::max_node_count> depth{};
    std::array<texture*, afr_state::max_node_count> motion_vectors{};
    std::array<texture*, afr_state::max_node_count> output{};
};

// Everything one evaluation sets besides the constant parameters.
struct dlss_evaluation_inputs {
    ID3D12Resource* colour = nullptr;
    ID3D12Resource* output = nullptr;
    ID3D12Resource* depth = nullptr;
    ID3D12Resource* motion_vectors = nullptr;
    ID3D12Resource* exposure = nullptr;
    float jitter_x = 0.0f;
    float jitter_y = 0.0f;
    float sharpness = 0.0f;
    bool reset = false;
    std::int32_t render_width = 0;
    std::int32_t render_height = 0;
    float pre_exposure = 1.0f;
};

// The radical inverse of `index` in `base` (0 for index 0): the Halton
// sequence the jitter follows.
float radical_inverse(std::uint32_t index, std::uint32_t base);
// The jitter of a frame: k = frame index mod phase count, ((0.5 − H2(k)) ×
// scale, (H3(k) − 0.5) × scale). A phase count below 1 counts as 1.
std::array<float, 2> dlss_jitter(std::uint64_t frame_index, std::int32_t phase_count, float scale);

class dlss {
public:
    // Takes the device from the globals (std::logic_error when none is
    // registered); every runtime failure leaves the service unavailable.
    explicit dlss(zel::globals& services);
    ~dlss();
    dlss(const dlss&) = delete;
    dlss& operator=(const dlss&) = delete;

    bool available() const { return available_; }
    std::int32_t node_count() const { return node_count_; }

    // Lets the runtime choose the render size for the options' output
    // size, quality mode and sharpness; run before anything is rendered.
    void apply_optimal_settings(rendering_options& options);

    // Records the upscale of `view`'s frame into the context's list for its
    // GPU node. Records nothing on an unavailable service.
    void evaluate(const dlss_task_context& context, const view* current_view, const rendering_options& options,
                  const dlss_render_targets& targets, std::uint64_t frame_index);

    // Sets every evaluation parameter and evaluates without a progress
    // callback.
    static NVSDK_NGX_Result evaluate_feature(ID3D12GraphicsCommandList* list, NVSDK_NGX_Handle* feature,
                                             NVSDK_NGX_Parameter* parameters, const dlss_evaluation_inputs& inputs);

    // The runtime's handle of a node's feature, null before its first frame.
    const NVSDK_NGX_Handle* feature(std::size_t node) const { return slots_[node].feature; }
    ID3D12Resource* exposure_texture(std::size_t node) const { return slots_[node].exposure; }
    ID3D12Resource* scratch_buffer(std::size_t node) const { return slots_[node].scratch; }

private:
    struct node_slot {
        ID3D12Resource* scratch = nullptr;
        NVSDK_NGX_Handle* feature = nullptr;
        ID3D12Resource* exposure = nullptr;
        ID3D12Resource* exposure_upload = nullptr;
        void* exposure_address = nullptr;
    };

    bool set_up();
    void release_resources();

    dx::dx_device* device_ = nullptr;
    bool available_ = false;
    bool initialised_ = false;
    std::int32_t node_count_ = 1;
    NVSDK_NGX_Parameter* parameters_ = nullptr;
    std::uint64_t scratch_size_ = 0;
    std::array<node_slot, afr_state::max_node_count> slots_{};
    const view* last_view_ = nullptr;
    float exposure_ = 1.0f;
};

}  // namespace zel::graphics::rendering
