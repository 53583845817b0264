#pragma once
// What the material shader tests share: media that only carry a name tag,
// the project's own material documents and keys shaped like the material
// builder's.
#include <filesystem>
#include <span>
#include <string>

#include "engine/zel/graphics/assets/material_shader_key.hpp"
#include "engine/zel/graphics/rendering/medium.hpp"

namespace zel::graphics::assets::testing {

// A medium that is only asked for its tag.
class tagged_medium final : public rendering::medium {
public:
    explicit tagged_medium(const char* tag) : tag_(tag) {}
    void update(float, rendering::view&) override {}
    void upload_constants(gpu_stream&) override {}
    const rendering::medium_shader& shader() const override { return shader_; }
    bool is_active() const override { return false; }
    std::span<const shader_constant_table::entry> constant_updaters() override { return {}; }
    void bind_constants(command_list&, std::int32_t) override {}
    const char* name() const override { return tag_; }

private:
    const char* tag_;
    rendering::medium_shader shader_;
};

inline std::filesystem::path project_content() { return std::filesystem::path(PROJECT_SOURCE_DIR) / "content"; }
inline std::filesystem::path materials_document() { return project_content() / "shaders/geometry/materials.xml"; }
inline std::filesystem::path forward_materials_document() {
    return project_content() / "shaders/geometry/forward_materials.xml";
}

}  // namespace zel::graphics::assets::testing
