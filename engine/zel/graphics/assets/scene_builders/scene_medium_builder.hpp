#pragma once
// Decides the scene's participating medium: the Brasket medium when the
// root item asks for it ("zel_brasket_medium"), else the empty medium whose
// shader functions leave light untouched. The two medium shaders are made
// once per renderer and shared by every later scene.
#include <memory>

#include "engine/zel/graphics/rendering/medium.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::scenestore {
class parameter_collection;
}
namespace zel::graphics {
class device;
}
namespace zel::graphics::rendering {
class rendering_options;
}

namespace zel::graphics::assets {

class asset_loader;

// The renderer's two shared medium-shader slots; they outlive the scenes.
struct medium_shader_slots {
    std::shared_ptr<const rendering::medium_shader> brasket_medium_shader;
    std::shared_ptr<const rendering::medium_shader> empty_medium_shader;
};

// The lighting subsystem's media, reached through one seam.
class medium_maker {
public:
    virtual ~medium_maker() = default;
    virtual std::shared_ptr<const rendering::medium_shader> make_brasket_medium_shader(asset_loader& assets) = 0;
    virtual std::shared_ptr<rendering::medium> make_empty_medium(
        std::shared_ptr<const rendering::medium_shader> shader) = 0;
    virtual std::shared_ptr<rendering::medium> make_brasket_medium(
        symbol_table& symbols, std::shared_ptr<const rendering::medium_shader> shader, float step_scale,
        device& device) = 0;
};

// The empty medium's declaration and definition fragments: HLSL when the
// shading language is non-zero, else GLSL.
rendering::medium_shader make_empty_medium_shader(int shading_language);

class scene_medium_builder {
public:
    scene_medium_builder(asset_loader& assets, medium_shader_slots& shared, rendering::rendering_options& options,
                         symbol_table& symbols, int shading_language, device& device, medium_maker& media);

    // The medium constructors' errors pass through.
    std::shared_ptr<rendering::medium> build(const scenestore::parameter_collection& root_parameters);

private:
    asset_loader& assets_;
    medium_shader_slots& shared_;
    rendering::rendering_options& options_;
    symbol_table& symbols_;
    int shading_language_;
    device& device_;
    medium_maker& media_;
};

}  // namespace zel::graphics::assets
