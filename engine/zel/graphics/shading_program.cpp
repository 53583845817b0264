#include "engine/zel/graphics/shading_program.hpp"

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

shading_program::shading_program(device& device, std::shared_ptr<vertex_shader> vertex,
                                 std::shared_ptr<hull_shader> hull, std::shared_ptr<domain_shader> domain,
                                 std::shared_ptr<geometry_shader> geometry, std::shared_ptr<pixel_shader> pixel,
                                 std::string name, const input_layout_desc& input_layout,
                                 stream_output_declaration stream_output)
    : device_(&device), vertex_(std::move(vertex)), hull_(std::move(hull)), domain_(std::move(domain)),
      geometry_(std::move(geometry)), pixel_(std::move(pixel)), stream_output_(std::move(stream_output)),
      input_layout_(input_layout), name_(std::move(name)) {
    // The native declaration has room for this many entries only.
    ZEL_GRAPHICS_CHECK(stream_output_.entries.size() <= stream_output_declaration::max_entries);
}

shading_program::shading_program(device& device, std::shared_ptr<compute_shader> compute, std::string name)
    : device_(&device), compute_(std::move(compute)), name_(std::move(name)) {}

const stage_shader* shading_program::stage(slot which) const {
    switch (which) {
        case vertex_slot: return vertex_.get();
        case hull_slot: return hull_.get();
        case domain_slot: return domain_.get();
        case geometry_slot: return geometry_.get();
        case pixel_slot: return pixel_.get();
        case compute_slot: return compute_.get();
        default: return nullptr;
    }
}

}  // namespace zel::graphics
