#pragma once
// The program a pipeline description points to: the shaders of its stages
// and its stream-output declaration. Graphics programs leave the compute
// slot empty; compute programs fill only that slot.
#include <array>
#include <memory>
#include <string>

#include "engine/zel/graphics/stage_shader.hpp"
#include "engine/zel/graphics/stream_output_declaration.hpp"

namespace zel::graphics {

class shading_program {
public:
    enum slot : std::size_t { vertex_slot, hull_slot, domain_slot, geometry_slot, pixel_slot, compute_slot, slot_count };
    using stage_slots = std::array<std::shared_ptr<stage_shader>, slot_count>;

    shading_program(device& device, stage_slots stages, std::string name, stream_output_declaration stream_output);

    device& owner() const { return *device_; }
    // Null for an empty slot.
    const stage_shader* stage(slot which) const { return stages_[which].get(); }
    const std::string& name() const { return name_; }
    const stream_output_declaration& stream_output() const { return stream_output_; }
    bool is_compute() const { return stages_[compute_slot] != nullptr; }

private:
    device* device_;
    stage_slots stages_;
    std::string name_;
    stream_output_declaration stream_output_;
};

}  // namespace zel::graphics
