#pragma once
// The renderer's object for one scene material: the feature switches that
// chose its shaders, its shader input set, one generated pixel shader per
// pass it takes part in and the merged parameter node its inputs were built
// from. Its fields are fixed once made; only the textures inside its input
// set can be replaced.
//
// A material also listens for changed content files: the textures made from
// a changed file are loaded again and put into the entries that showed
// them, so edited textures appear without rebuilding the scene.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/zel/graphics/assets/asset_listener.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/render_states.hpp"
#include "engine/zel/graphics/rendering/material_shader.hpp"
#include "engine/zel/graphics/rendering/material_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/rendering_shader_type.hpp"
#include "engine/zel/graphics/rendering/texture_parameter.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

using material_shader_slots = std::array<std::shared_ptr<material_shader>, rendering_shader_type_count>;

// What a material reloads its textures through: the symbol table its
// parameter names are interned in and the scene's texture loading.
struct material_reload_services {
    symbol_table* symbols = nullptr;
    texture_asset_loader load;
};

struct material_fields {
    std::string name;
    std::shared_ptr<material_shader_inputs> shader_inputs;
    // Indexed by rendering_shader_type; empty where the material takes no
    // part in the pass.
    material_shader_slots shaders;
    // The merged parameter node the inputs were built from.
    std::shared_ptr<graphics::parameter_node> parameters;
    std::int32_t double_sided = 0;
    // As material_shader_key: 0, 1, 3 or 4 from the builder.
    std::int32_t surface = 1;
    std::int32_t alpha_test = 0;
    // 0 opaque, 1 transparent, 2 glass.
    std::int32_t transparency = 0;
    // 0 none, 1 luminance, 2 portal, 3 planet.
    std::int32_t luminance = 0;
    std::int32_t texture_features = 0;
    bool transparency_zero = false;
    bool portal = false;
    bool planet = false;
    bool light_map = false;
    std::int32_t index = 0;
};

class material final : public assets::asset_listener {
public:
    material(material_fields fields, material_reload_services reload);
    material(const material&) = delete;
    material& operator=(const material&) = delete;
    // Ends the listener registration first, so no change notification
    // reaches a material being destroyed.
    ~material() override;

    // Whoever registers the material as a listener hands over how the
    // registration ends; the material ends it when it is destroyed.
    void set_listener_registration(std::function<void()> unregister);

    // Every texture entry whose parameter's file is `path` gets a freshly
    // loaded texture (the loading context of the notification is not
    // needed: the material loads through the scene's own). Must not overlap
    // the recording of a frame that uses the material.
    void on_asset_changed(assets::asset_loading_context* context, const std::string& path) override;

    // The standard states the pass draws the material with.
    graphics::render_states render_states(rendering_shader_type pass, bool wireframe, graphics::device& device) const;

    // The file a texture parameter of the node names, as a content asset:
    // the text from its last "." replaced by ".zelasset" (unchanged
    // without one); empty without such a parameter.
    std::string texture_file(symbol name) const;

    const std::string& name() const { return fields_.name; }
    const std::shared_ptr<material_shader_inputs>& shader_inputs() const { return fields_.shader_inputs; }
    const material_shader_slots& shaders() const { return fields_.shaders; }
    const std::shared_ptr<material_shader>& shader(rendering_shader_type pass) const {
        return fields_.shaders[static_cast<std::size_t>(pass)];
    }
    const std::shared_ptr<graphics::parameter_node>& parameters() const { return fields_.parameters; }
    const material_fields& fields() const { return fields_; }
    std::int32_t index() const { return fields_.index; }

private:
    // Loads the file again when the named parameter names it and hands the
    // texture to the entry `entry_of` finds for the name, if any.
    void reload(const char* name, const std::string& path,
                const std::function<parameter_shader_input_texture*(symbol)>& entry_of);

    material_fields fields_;
    material_reload_services reload_;
    std::function<void()> unregister_;
};

// A texture parameter over a constant source holding the texture of the
// asset path, loaded through the scene's texture loading.
texture_parameter_type load_texture_parameter(const texture_asset_loader& load, const std::string& asset_path);

}  // namespace zel::graphics::rendering

namespace zel::graphics {

// A texture parameter over a constant source holding the given texture: for
// textures the renderer makes itself.
texture_parameter_type make_constant_texture_parameter(const std::shared_ptr<texture>& texture);

}  // namespace zel::graphics
