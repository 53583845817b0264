#pragma once
// The program a pipeline description points to: the shaders of its stages,
// the vertex input its vertex stage reads and its stream-output
// declaration. Graphics programs leave the compute slot empty; compute
// programs fill only that slot.
#include <memory>
#include <string>

#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/graphics/stream_output_declaration.hpp"
#include "engine/zel/graphics/typed_shader.hpp"

namespace zel::graphics {

class shading_program {
public:
    enum slot : std::size_t { vertex_slot, hull_slot, domain_slot, geometry_slot, pixel_slot, compute_slot, slot_count };

    // Any stage may be empty; the device finds out when it builds a
    // pipeline from the program. Throws graphics_error for more
    // stream-output entries than the native declaration holds.
    shading_program(device& device, std::shared_ptr<vertex_shader> vertex, std::shared_ptr<hull_shader> hull,
                    std::shared_ptr<domain_shader> domain, std::shared_ptr<geometry_shader> geometry,
                    std::shared_ptr<pixel_shader> pixel, std::string name, const input_layout_desc& input_layout,
                    stream_output_declaration stream_output = {});
    shading_program(device& device, std::shared_ptr<compute_shader> compute, std::string name);
    shading_program(const shading_program&) = delete;
    shading_program& operator=(const shading_program&) = delete;

    device& owner() const { return *device_; }
    // Null for an empty slot.
    const stage_shader* stage(slot which) const;
    const std::shared_ptr<vertex_shader>& vertex() const { return vertex_; }
    const std::shared_ptr<hull_shader>& hull() const { return hull_; }
    const std::shared_ptr<domain_shader>& domain() const { return domain_; }
    const std::shared_ptr<geometry_shader>& geometry() const { return geometry_; }
    const std::shared_ptr<pixel_shader>& pixel() const { return pixel_; }
    const std::shared_ptr<compute_shader>& compute() const { return compute_; }
    const std::string& name() const { return name_; }
    const input_layout_desc& input_layout() const { return input_layout_; }
    const stream_output_declaration& stream_output() const { return stream_output_; }
    bool is_compute() const { return compute_ != nullptr; }

private:
    device* device_;
    // Declared vertex first, so the stages go in the order compute, pixel,
    // geometry, domain, hull, vertex.
    std::shared_ptr<vertex_shader> vertex_;
    std::shared_ptr<hull_shader> hull_;
    std::shared_ptr<domain_shader> domain_;
    std::shared_ptr<geometry_shader> geometry_;
    std::shared_ptr<pixel_shader> pixel_;
    std::shared_ptr<compute_shader> compute_;
    stream_output_declaration stream_output_;
    input_layout_desc input_layout_;
    std::string name_;
};

}  // namespace zel::graphics
