#pragma once
// Gathers equally shaped 2-D textures while a scene is built (the lights'
// projection textures), hands out a stable slice index per distinct
// texture, and at the end copies them all into the slices of one texture
// array, so instanced drawing can address each object's texture by index.
#include <map>
#include <memory>

#include "engine/zel/graphics/command_list.hpp"

namespace zel::graphics {
class device;
class texture;
}  // namespace zel::graphics

namespace zel::graphics::assets {

class texture_2d_instance_array_builder {
public:
    explicit texture_2d_instance_array_builder(graphics::device& device);
    ~texture_2d_instance_array_builder();
    texture_2d_instance_array_builder(const texture_2d_instance_array_builder&) = delete;
    texture_2d_instance_array_builder& operator=(const texture_2d_instance_array_builder&) = delete;

    // The texture's slice index, registering it when it is new. A texture
    // whose width, height, mip levels or format differ from the registered
    // ones throws graphics_error "Textures not compatible for instanced
    // drawing." and registers nothing.
    int add_and_evaluate_index(const std::shared_ptr<texture>& texture);
    // The array of every registered texture (at least two slices), or a 1x1
    // opaque white texture when none was registered. Empties the builder.
    std::shared_ptr<texture> build();

    std::size_t size() const { return textures_.size(); }

private:
    graphics::device* device_;
    std::unique_ptr<command_list> command_list_;
    std::map<std::shared_ptr<texture>, int> textures_;
};

}  // namespace zel::graphics::assets
