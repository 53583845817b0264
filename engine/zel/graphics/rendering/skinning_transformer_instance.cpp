#include "engine/zel/graphics/rendering/skinning_transformer_instance.hpp"

#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"

namespace zel::graphics::rendering {

namespace {

symbol intern(symbol_table& symbols, const char* name) {
    light_mutex::scoped_lock lock(symbols.lock());
    return symbols.get_unlocked(name);
}

// Declared for 128 matrices of four rows (8,192 bytes), more than the 6,144
// bytes written: the section is sized by this declaration.
std::unique_ptr<constant_buffer_reflection> skinning_layout(symbol_table& symbols, device& device) {
    constant_buffer_reflection_builder builder = device.create_constant_buffer_reflection_builder(symbols);
    builder.set_name("TransformerConstants");
    builder.add_constant("object_to_world_matrices", 4, 4, 128);
    return builder.build();
}

}  // namespace

skinning_transformer_instance::skinning_transformer_instance(std::shared_ptr<skinning_transformer> transformer,
                                                             const std::vector<std::shared_ptr<deformer>>& deformers,
                                                             symbol_table& symbols, device& device)
    : transformer_(std::move(transformer)),
      deformers_(deformers),
      deformer_constants_(intern(symbols, "object_to_world_matrices"), deformers_),
      updaters_({{deformer_constants_.name(), &deformer_constants_}}),
      constants_(std::make_unique<shader_constants_binding>(skinning_layout(symbols, device))) {}

item_coordinate_frame* skinning_transformer_instance::frame(std::size_t index) const {
    return deformers_.at(index)->bone->item()->frame.get();
}

void skinning_transformer_instance::update_constants(constant_buffer& buffer) {
    constants_->bind_and_write(buffer, updaters_);
}

void skinning_transformer_instance::bind(command_list& list) {
    list.set_graphics_constant_buffer(0, constants_->gpu_addresses());
}

void skinning_transformer_instance::publish_constant_section(gpu_address_set& record_constants) const {
    record_constants = constants_->gpu_addresses();
}

}  // namespace zel::graphics::rendering
