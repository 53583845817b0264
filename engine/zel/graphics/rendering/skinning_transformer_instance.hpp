#pragma once
// The skinning transformer's per-geometry constants: the bone matrices of
// up to 64 bones, now and at the previous frame, written every frame.
#include <memory>
#include <vector>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/rendering/deformer_constant_updater.hpp"
#include "engine/zel/graphics/rendering/skinning_transformer.hpp"
#include "engine/zel/graphics/rendering/transformer_instance.hpp"
#include "engine/zel/graphics/shader_constants_binding.hpp"

namespace zel::graphics::rendering {

class skinning_transformer_instance final : public transformer_instance {
public:
    // `deformers` in bone order.
    skinning_transformer_instance(std::shared_ptr<skinning_transformer> transformer,
                                  const std::vector<std::shared_ptr<deformer>>& deformers, symbol_table& symbols,
                                  device& device);

    const rendering::transformer& transformer() const override { return *transformer_; }
    std::size_t frame_count() const override { return deformers_.size(); }
    // The frame of bone `index`'s item.
    item_coordinate_frame* frame(std::size_t index) const override;
    const shader_constant_table& constant_updaters() const override { return updaters_; }
    bool supports_instancing() const override { return false; }
    void update_constants(constant_buffer& buffer) override;
    // Skinned constants change every frame: nothing to write once.
    void initialize_constants(constant_buffer&) override {}
    void bind(command_list& list) override;
    bool is_static() const override { return false; }
    void publish_constant_section(gpu_address_set& record_constants) const override;

    const shader_constants_binding& constants() const { return *constants_; }

private:
    std::shared_ptr<skinning_transformer> transformer_;
    std::vector<std::shared_ptr<deformer>> deformers_;
    detail::deformer_constant_updater deformer_constants_;
    shader_constant_table updaters_;
    std::unique_ptr<shader_constants_binding> constants_;
};

}  // namespace zel::graphics::rendering
