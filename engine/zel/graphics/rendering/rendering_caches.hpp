#pragma once
// Items that share a material pass, a transformer and a few switches share
// one transformation shader per kind of pass: this store makes the sharing
// happen. It also holds the static and skinning transformers every item
// uses and the transformer instances the shaders are made with. Created once
// by the rendering tools; entries are never removed while it lives. Not
// locked: scene building fills it on the main thread.
#include <map>
#include <memory>
#include <string>

#include "engine/zel/graphics/rendering/rendering_shader_type.hpp"
#include "engine/zel/graphics/rendering/transformation_shader.hpp"
#include "engine/zel/graphics/rendering/transformer.hpp"
#include "engine/zel/graphics/rendering/transformer_instance_cache.hpp"

namespace zel {
class symbol_table;
}

namespace zel::graphics {
class device;
}

namespace zel::graphics::dx {
class standard_states;
}

namespace zel::graphics::rendering {

class rendering_object_factory;
class tessellation_pass_entry;

struct transformation_shader_key {
    rendering_shader_type type = rendering_shader_type::gbuf;
    // Both compared by address; their names are part of the shader's name.
    const tessellation_pass_entry* pass_entry = nullptr;
    const rendering::transformer* transformer = nullptr;
    bool vertex_displacement = false;  // name suffix "_vsdisp"
    bool material_flag_1 = false;
    bool material_flag_4 = false;
    // Compared and named ("_item"): a shader is made for one value of it.
    bool item_flag = false;
    bool variant_n8 = false;   // name suffix "_n8"
    bool variant_n10 = false;  // name suffix "_n10", only without variant_n8
    bool planet = false;       // name suffix "_planet"
    bool reserved = false;
    // Follows from the transformer and the type, so it takes no part in
    // the order; carried into the shader.
    bool skinned_gbuffer = false;
};

// Type, pass entry address, transformer address, then the flags in
// declaration order but the skinned G-buffer flag.
struct transformation_shader_key_less {
    bool operator()(const transformation_shader_key& a, const transformation_shader_key& b) const;
};

// The name a key's shader is made under: the type's prefix ("gbuf_" for
// the G-buffer), the transformer's and the pass entry's names, then the
// suffixes. Types 1, 2 and those above 9 throw graphics_error "Unknown
// rendering shader type.".
std::string transformation_shader_name(const transformation_shader_key& key);

// What the scene build hands to the material context of its geometry
// builder; its contents belong to the material system.
using material_context_map = std::map<std::string, std::shared_ptr<void>>;

class rendering_caches {
public:
    // Makes the two transformers through `factory`, which must outlive the
    // caches.
    rendering_caches(graphics::device& device, symbol_table& symbols, rendering_object_factory& factory);
    // The shaders first, then the transformers.
    ~rendering_caches();
    rendering_caches(const rendering_caches&) = delete;
    rendering_caches& operator=(const rendering_caches&) = delete;

    // The cached shader of an equal key, else a new one made through the
    // factory and cached. An unknown type throws before anything is made;
    // a failed creation caches nothing.
    std::shared_ptr<transformation_shader> get_transformation_shader(const transformation_shader_key& key);

    std::size_t transformation_shader_count() const { return shaders_->shaders.size(); }
    const std::shared_ptr<transformer>& static_transformer() const { return static_transformer_; }
    const std::shared_ptr<transformer>& skinning_transformer() const { return skinning_transformer_; }
    transformer_instance_cache& transformer_instances() { return *instances_; }
    material_context_map& material_contexts() { return material_contexts_; }
    rendering_object_factory& factory() const { return *factory_; }
    dx::standard_states* standard_states() const { return shaders_->states; }

private:
    struct shader_cache {
        symbol_table* symbols;
        graphics::device* device;
        dx::standard_states* states;
        transformer_instance_cache* instances;
        std::map<transformation_shader_key, std::shared_ptr<transformation_shader>, transformation_shader_key_less>
            shaders;
    };

    rendering_object_factory* factory_;
    std::unique_ptr<shader_cache> shaders_;
    material_context_map material_contexts_;
    std::shared_ptr<transformer> static_transformer_;
    std::shared_ptr<transformer> skinning_transformer_;
    std::unique_ptr<transformer_instance_cache> instances_;
};

}  // namespace zel::graphics::rendering
