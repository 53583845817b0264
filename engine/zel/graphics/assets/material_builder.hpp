#pragma once
// Turns a scene's scene-store materials into renderer materials while the
// scene is loaded; the geometry loader later finds them by name.
#include <memory>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/zel/scenestore/material.hpp"

namespace zel::graphics::rendering {
class medium;
class scene_material_table;
}  // namespace zel::graphics::rendering

namespace zel::graphics::assets {

class material_cache_base;

class material_builder : private boost::noncopyable {
public:
    virtual ~material_builder() = default;
    // Once per scene, before its items are built. `medium` may be null.
    virtual void build(const std::vector<std::shared_ptr<scenestore::material>>& materials,
                       rendering::medium* medium, rendering::scene_material_table& table) = 0;
    virtual material_cache_base& materials() = 0;
};

}  // namespace zel::graphics::assets
