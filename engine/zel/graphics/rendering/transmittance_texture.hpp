#pragma once
// Transmittance textures: the per-light textures that particle shadows
// write, in layers, and the pool frustum lights take them from by edge
// length.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/light_mutex.hpp"

namespace zel::graphics::rendering {

struct transmittance_texture_layer {
    // Read by the lights: [1] the edge length, [3] the value frustum
    // lights copy into bits 24 to 31 of their packed word.
    std::array<std::int32_t, 4> head{};
    std::array<std::unique_ptr<graphics::texture>, 2> textures;
    std::unique_ptr<graphics::framebuffer> framebuffer;
    std::vector<std::unique_ptr<resource_table>> resource_tables;
};

class transmittance_texture {
public:
    std::vector<transmittance_texture_layer> layers;

    // The first layer's edge length: the texture's key in its pool.
    std::int32_t edge_length() const;
};

class transmittance_texture_collection {
public:
    explicit transmittance_texture_collection(bool enabled);
    // Destroys the free textures; textures still held must have been given
    // back before.
    ~transmittance_texture_collection();
    transmittance_texture_collection(const transmittance_texture_collection&) = delete;
    transmittance_texture_collection& operator=(const transmittance_texture_collection&) = delete;

    // Puts a texture into the pool under its first layer's edge length; a
    // texture without layers is a graphics_error.
    void add(std::unique_ptr<transmittance_texture> texture);

    // The free texture with the smallest edge above the truncated wish,
    // else the one with the largest edge; given back when the last holder
    // lets go. Empty when the pool is disabled; an empty pool is a
    // graphics_error.
    std::shared_ptr<transmittance_texture> get(float edge_length);

    bool enabled() const { return enabled_; }
    std::size_t free_count();

private:
    struct releaser;
    void give_back(transmittance_texture* texture);

    std::multimap<std::int32_t, std::unique_ptr<transmittance_texture>> m_textures;
    bool enabled_;
    light_mutex lock_{100};
};

}  // namespace zel::graphics::rendering
