#pragma once
// Every scene light behind one interface: point lights without shadows,
// sun-like lights with cascaded shadow maps and spot lights with a
// perspective shadow map. The light builder makes one per light item; the
// frame tasks update it each frame (`update`, then `update_for_view`), the
// shadow tasks ask for its shadow view, texture and redraw need, and the
// lighting passes read its record and constants.
//
// Conventions every light keeps: a non-owning pointer to its item's
// coordinate frame, the shared properties record, its own copy of the item's
// enabled parameter and an active flag (enabled = both), and its own typed
// parameters ("color", "intensity", ...) that the builder binds through
// `set_parameter_source`. A light is updated by one task per frame; it takes
// no locks.
#include <memory>

#include "engine/zel/graphics/parameter_source.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {
class constant_buffer;
}

namespace zel::graphics::rendering {

class item_coordinate_frame;
class light_properties;
class light_view;
class projection_matrix;
class renderer_resources;
class shadow_texture;
class shadow_texture_collection;
class transmittance_texture_collection;
class view;

class light {
public:
    virtual ~light();

    // Evaluates every parameter at the timeline time (seconds) and the
    // per-frame values derived from them.
    virtual void update(float time) = 0;
    // Takes a shadow texture of the edge length from the pools and writes
    // the shadow view's constants into `constants`.
    virtual void prepare_shadow_map(constant_buffer& constants, int edge_length,
                                    shadow_texture_collection& shadow_textures,
                                    transmittance_texture_collection& transmittance_textures) = 0;
    // What depends on the main camera: view-space position, cascades,
    // shadow-map size, visibility.
    virtual void update_for_view(const view& camera, renderer_resources& resources) = 0;
    // This frame's constant blocks of the light and of its shadow view.
    virtual void upload_constants(constant_buffer& constants) = 0;
    virtual bool is_enabled() const = 0;
    virtual light_properties* properties() const = 0;
    virtual bool casts_shadow_map() const = 0;
    // Whether "shadow_enabled" holds at some sampled time of the timeline;
    // decides at scene gathering which lists the light joins.
    virtual bool is_ever_shadowed() const = 0;
    virtual bool casts_particle_shadows() const = 0;
    virtual bool is_dynamic_gi() const = 0;
    virtual bool is_directional() const = 0;
    virtual bool is_frustum() const = 0;
    // True: the global light update task updates the light, and the
    // per-worker item update tasks skip it.
    virtual bool is_updated_globally() const = 0;
    virtual void set_updated_globally(bool updated_globally) = 0;
    virtual item_coordinate_frame* coordinate_frame() const = 0;
    // The cascade's projection; empty for lights without shadow maps.
    virtual std::shared_ptr<projection_matrix> projection(int cascade) const = 0;
    virtual std::shared_ptr<light_view> view_for_shadow_map() const = 0;
    // The shadow texture held this frame, or null.
    virtual rendering::shadow_texture* shadow_texture() const = 0;
    // Lights everything (no range).
    virtual bool is_unbounded() const = 0;
    // Whether the shadow map must be drawn again this frame on the current
    // GPU node.
    virtual bool needs_shadow_map_redraw() = 0;
    // Whether the main camera can see the light's shadowed volume this
    // frame.
    virtual bool is_visible() const = 0;
    // Binds an animated item parameter to the light parameter of that name;
    // false when the light has none of that name (not an error).
    virtual bool set_parameter_source(const symbol& name, const std::shared_ptr<parameter_source_base>& source);
};

}  // namespace zel::graphics::rendering
