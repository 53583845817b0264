#pragma once
// What a renderer asks of a pipeline state. Graphics descriptions key the
// pipeline-state cache, so they carry a strict weak ordering over every
// field except the name: requests that differ only by name share one state.
#include <array>
#include <cstdint>
#include <string>

namespace zel::graphics {

class root_signature;
class shading_program;
class blend_state;
class rasterizer_state;
class depth_stencil_state;
class input_layout;

struct graphics_pipeline_state_desc {
    static constexpr std::int32_t max_render_targets = 8;

    explicit graphics_pipeline_state_desc(std::string name = {}) : name(std::move(name)) {}

    // Objects are not owned and compare by address; null root signature:
    // the device's default; null states: the native defaults; null input
    // layout: no vertex input.
    const graphics::root_signature* root_signature = nullptr;
    const shading_program* program = nullptr;
    const graphics::blend_state* blend_state = nullptr;
    std::uint32_t sample_mask = 0xFFFFFFFF;
    const graphics::rasterizer_state* rasterizer_state = nullptr;
    const graphics::depth_stencil_state* depth_stencil_state = nullptr;
    const graphics::input_layout* input_layout = nullptr;
    std::int32_t primitive_topology_type = 0;
    std::int32_t render_target_count = 0;
    std::array<std::int32_t, max_render_targets> render_target_formats{};
    std::int32_t depth_stencil_format = 0;
    std::int32_t sample_count = 1;
    std::int32_t sample_quality = 0;
    // Debug name and key of the on-disk cache; not part of the ordering.
    std::string name;
};

// Field by field in declaration order, the name excluded. Input layouts
// order by their own `less`, then by address; a description without a
// layout orders before one with a layout, so the order stays strict weak
// when the two are otherwise equal.
bool operator<(const graphics_pipeline_state_desc& a, const graphics_pipeline_state_desc& b);

struct compute_pipeline_state_desc {
    explicit compute_pipeline_state_desc(std::string name = {}) : name(std::move(name)) {}

    const graphics::root_signature* root_signature = nullptr;
    // Its compute stage must be present when the state is built.
    const shading_program* program = nullptr;
    std::string name;
};

// The compute cache's key: root signature address, then program address.
struct compute_pipeline_state_desc_less {
    bool operator()(const compute_pipeline_state_desc& a, const compute_pipeline_state_desc& b) const;
};

}  // namespace zel::graphics
