#include "engine/zel/graphics/rendering/static_transformer_instance.hpp"

#include <cstdint>

namespace zel::graphics::rendering {

namespace {

symbol intern(symbol_table& symbols, const char* name) {
    light_mutex::scoped_lock lock(symbols.lock());
    return symbols.get_unlocked(name);
}

std::unique_ptr<constant_buffer_reflection> transformer_layout(symbol_table& symbols, device& device) {
    constant_buffer_reflection_builder builder = device.create_constant_buffer_reflection_builder(symbols);
    builder.set_name("TransformerConstants");
    builder.add_constant("ObjectToWorldMatrix", 4, 4, 1);
    builder.add_constant("PreviousObjectToWorldMatrix", 4, 4, 1);
    builder.add_constant("DirectionToWorldMatrix", 3, 3, 1);
    return builder.build();
}

}  // namespace

static_transformer_instance::static_transformer_instance(const std::shared_ptr<static_transformer>& transformer,
                                                         item_coordinate_frame* frame, symbol_table& symbols,
                                                         device& device)
    : transformer_(&transformer),
      frame_(frame),
      object_to_world_(*frame, intern(symbols, "ObjectToWorldMatrix")),
      previous_object_to_world_(*frame, intern(symbols, "PreviousObjectToWorldMatrix")),
      direction_to_world_(*frame, intern(symbols, "DirectionToWorldMatrix")),
      constants_(transformer_layout(symbols, device)) {
    updaters_ = shader_constant_table({{object_to_world_.name(), &object_to_world_},
                                       {previous_object_to_world_.name(), &previous_object_to_world_},
                                       {direction_to_world_.name(), &direction_to_world_}});
}

void static_transformer_instance::update_constants(constant_buffer& buffer) {
    // Staged on the stack and uploaded with one plain write.
    std::uint8_t staging[256];
    constant_writer writer(staging, sizeof staging);
    object_to_world_.write(writer);
    previous_object_to_world_.write(writer);
    direction_to_world_.write(writer);
    constants_.bind(buffer);
    buffer.write(constants_.section(), staging, staged_bytes);
}

void static_transformer_instance::initialize_constants(constant_buffer& buffer) {
    if (!object_to_world_.is_static()) return;
    if (constants_.buffer() && constants_.buffer()->is_static()) {
        constants_.rewrite(shader_constant_table_list{&updaters_});
        return;
    }
    constants_.bind_and_write(buffer, updaters_);
}

void static_transformer_instance::bind(command_list& list) {
    list.set_graphics_constant_buffer(0, constants_.gpu_addresses());
}

void static_transformer_instance::publish_constant_section(gpu_address_set& record_constants) const {
    record_constants = constants_.gpu_addresses();
}

}  // namespace zel::graphics::rendering
