#pragma once
// The stage texts a geometry's tessellation draws with, per material pass:
// the vertex fragment that joins the generated vertex shader, the hull,
// domain and pixel stages, and the topology to draw with. Immutable and
// shared by every geometry with the same material pass shader and settings.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/zel/graphics/rendering/rendering_shader_type.hpp"
#include "engine/zel/graphics/shader_fragment.hpp"

namespace zel::graphics::rendering {

// One pass's entry of a tessellation stage; the transformation shaders are
// keyed on its address and named with its name.
class tessellation_pass_entry {
public:
    virtual ~tessellation_pass_entry() = default;
    virtual const std::string& name() const = 0;
};

class tessellation_shader final : public tessellation_pass_entry {
public:
    tessellation_shader(std::int32_t patch_topology, shader_fragment vertex, shader_fragment hull,
                        shader_fragment domain, shader_fragment pixel, std::string vs_displacement_source,
                        std::string name)
        : patch_topology_(patch_topology),
          vertex_interface_(std::move(vertex)),
          hull_interface_(std::move(hull)),
          domain_interface_(std::move(domain)),
          pixel_interface_(std::move(pixel)),
          vs_displacement_source_(std::move(vs_displacement_source)),
          name_(std::move(name)) {}

    const std::string& name() const override { return name_; }
    // 36 (four-point patches), 35 (three-point patches) or 4 (triangles).
    std::int32_t patch_topology() const { return patch_topology_; }
    const shader_fragment& vertex_interface() const { return vertex_interface_; }
    const shader_fragment& hull_interface() const { return hull_interface_; }
    const shader_fragment& domain_interface() const { return domain_interface_; }
    const shader_fragment& pixel_interface() const { return pixel_interface_; }
    // Written by the transformation shader after its vertex-displacement
    // define.
    const std::string& vs_displacement_source() const { return vs_displacement_source_; }

private:
    std::int32_t patch_topology_;
    shader_fragment vertex_interface_;
    shader_fragment hull_interface_;
    shader_fragment domain_interface_;
    shader_fragment pixel_interface_;
    std::string vs_displacement_source_;
    std::string name_;
};

// Variant 0 the main records (with hull and domain stages when the
// geometry is tessellated), variant 1 the vertex-only ones; indexed by
// rendering shader type, empty for empty material slots.
struct tessellation_shader_set {
    static constexpr std::size_t main_variant = 0;
    static constexpr std::size_t vertex_only_variant = 1;
    std::array<std::array<std::shared_ptr<tessellation_shader>, rendering_shader_type_count>, 2> variants;
};

}  // namespace zel::graphics::rendering
