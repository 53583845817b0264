#pragma once
// The material builder's caches: its materials by name, the tessellation
// items of the materials that have one, and one generated shader per
// distinct key and pass, so materials that differ only in textures or
// constant values share their shaders.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/zel/graphics/assets/material_shader_generator.hpp"
#include "engine/zel/graphics/assets/material_shader_key.hpp"
#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/rendering/rendering_shader_type.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::assets {

class asset_loader;

// Materials by name. The geometry loader finds a mesh's material here.
class material_cache_base : public std::map<std::string, std::shared_ptr<rendering::material>> {
public:
    virtual ~material_cache_base() { tessellation_items.clear(); }

    // Replaces any material of the name.
    void set(const std::string& name, std::shared_ptr<rendering::material> entry) {
        erase(name);
        emplace(name, std::move(entry));
    }

    // The scene-store item describing a material's tessellation, for the
    // materials that have one.
    std::map<std::string, std::shared_ptr<scenestore::parameter_node>> tessellation_items;
};

// What generating a shader needs: the loader reads the document's shader
// files, the symbol table interns semantic names.
struct material_shader_services {
    asset_loader* loader = nullptr;
    symbol_table* symbols = nullptr;
};

// The cache's order: every field of the key (the medium by its tag, which is
// all the generated text takes from it) and the pass. A shader is made for
// one pass, so two passes never share an entry, whatever their keys.
struct material_shader_entry_less {
    bool operator()(const std::pair<material_shader_key, rendering::rendering_shader_type>& a,
                    const std::pair<material_shader_key, rendering::rendering_shader_type>& b) const;
};

// The material key packed into 32 bits, as content tools list it: bits 0-2
// surface, 3-4 luminance, 5 alpha test, 6-7 transparency, 8 double sided,
// 9 uv animation, 10-14 texture features, 15-16 channel count, 17 extra
// uvs, 18-19 blend mode, 20 medium present, 21-24 sample count, 25
// forward, 26 light map, 27 velocity, 28 pom, 29 visibility function,
// 30-31 A-buffer mode. Lossy: it names a key, it does not tell keys apart.
std::uint32_t packed_material_shader_key(const material_shader_key& key);

template <class Key>
class material_cache;

template <>
class material_cache<material_shader_key> : public material_cache_base {
public:
    ~material_cache() override { shaders.clear(); }

    // The entry's shader, generated from the document on first request. A
    // failed generation leaves the entry without a shader, so a later
    // request generates again.
    std::shared_ptr<rendering::material_shader> shader(const material_shader_key& key,
                                                       rendering::rendering_shader_type pass,
                                                       const material_shader_services& services,
                                                       const std::filesystem::path& document,
                                                       int max_reflection_capturers) {
        auto& entry = shaders[{key, pass}];
        if (!entry)
            entry = make_material_shader(document, key, pass, *services.loader, *services.symbols,
                                         max_reflection_capturers);
        return entry;
    }

    std::map<std::pair<material_shader_key, rendering::rendering_shader_type>,
             std::shared_ptr<rendering::material_shader>, material_shader_entry_less>
        shaders;
};

}  // namespace zel::graphics::assets
