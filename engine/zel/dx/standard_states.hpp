#pragma once
// The rasterizer, depth-stencil and blend states most passes combine, the
// general root signature "basic" and the standard sampler table, made once
// per device with its resource factory and read-only afterwards.
#include <array>
#include <memory>

#include "engine/zel/dx/state_objects.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/sampler_table.hpp"

namespace zel::graphics::dx {

// How a pass binds the standard samplers: the descriptor range type of
// samplers, the table's first descriptors and a zero.
struct sampler_table_binding {
    std::int32_t range_type = 3;
    afr_set<std::uint64_t> first_descriptor;
    std::int32_t reserved = 0;
};

class standard_states {
public:
    static constexpr std::size_t rasterizer_count = 8;
    static constexpr std::size_t depth_stencil_count = 8;
    static constexpr std::size_t blend_count = 13;
    static constexpr std::int32_t sampler_count = 10;

    // A device error propagates; what was made before it is released.
    explicit standard_states(device& device);
    ~standard_states();
    standard_states(const standard_states&) = delete;
    standard_states& operator=(const standard_states&) = delete;

    const rasterizer_state* rasterizer(std::size_t index) const { return rasterizer_states_.at(index).get(); }
    const depth_stencil_state* depth_stencil(std::size_t index) const { return depth_stencil_states_.at(index).get(); }
    const blend_state* blend(std::size_t index) const { return blend_states_.at(index).get(); }
    const std::shared_ptr<root_signature>& basic_root_signature() const { return basic_root_signature_; }
    const graphics::sampler_table& sampler_table() const { return *sampler_table_; }
    const sampler_table_binding& sampler_binding() const { return sampler_binding_; }

    // The descriptions the set is made from, in creation order.
    static blend_desc blend_description(std::size_t index);
    static sampler_desc sampler_description(std::size_t index);
    static root_signature_description basic_root_signature_description();

private:
    void release();

    std::array<std::unique_ptr<rasterizer_state>, rasterizer_count> rasterizer_states_;
    std::array<std::unique_ptr<depth_stencil_state>, depth_stencil_count> depth_stencil_states_;
    // Kept empty; the set's layout has this slot between the two groups.
    std::unique_ptr<blend_state> empty_slot_;
    std::array<std::unique_ptr<blend_state>, blend_count> blend_states_;
    std::shared_ptr<root_signature> basic_root_signature_;
    std::unique_ptr<graphics::sampler_table> sampler_table_;
    sampler_table_binding sampler_binding_;
};

}  // namespace zel::graphics::dx
