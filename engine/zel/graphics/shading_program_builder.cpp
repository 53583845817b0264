#include "engine/zel/graphics/shading_program_builder.hpp"

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

shading_program_builder::shading_program_builder(device& device, std::string program_name)
    : device_(&device), name_(std::move(program_name)) {}

shading_program_builder::~shading_program_builder() {
    stream_output_.entries.clear();
    // Vertex first, compute last.
    for (auto& stage : stages_) stage.reset();
}

void shading_program_builder::set_stage(shading_program::slot slot, shader_type stage, const std::string& entry_point,
                                        const std::string& source, compilation_warning_mode warning_mode,
                                        compilation_profile_mode profile_mode) {
    stages_[slot] = std::make_shared<stage_shader>(*device_, source, entry_point, name_, stage, warning_mode, profile_mode);
}

void shading_program_builder::set_vertex_shader(const std::string& entry_point, const std::string& source) {
    set_stage(shading_program::vertex_slot, shader_type::vertex, entry_point, source);
}

void shading_program_builder::set_hull_shader(const std::string& entry_point, const std::string& source) {
    set_stage(shading_program::hull_slot, shader_type::hull, entry_point, source);
}

void shading_program_builder::set_domain_shader(const std::string& entry_point, const std::string& source) {
    set_stage(shading_program::domain_slot, shader_type::domain, entry_point, source);
}

void shading_program_builder::set_geometry_shader(const std::string& entry_point, const std::string& source) {
    set_stage(shading_program::geometry_slot, shader_type::geometry, entry_point, source);
}

void shading_program_builder::set_pixel_shader(const std::string& entry_point, const std::string& source,
                                               compilation_warning_mode warning_mode,
                                               compilation_profile_mode profile_mode) {
    set_stage(shading_program::pixel_slot, shader_type::pixel, entry_point, source, warning_mode, profile_mode);
}

void shading_program_builder::set_compute_shader(const std::string& entry_point, const std::string& source) {
    set_stage(shading_program::compute_slot, shader_type::compute, entry_point, source);
    compute_ = true;
}

void shading_program_builder::set_stream_output(const stream_output_declaration& declaration) {
    ZEL_GRAPHICS_CHECK(declaration.entries.size() <= stream_output_declaration::max_entries);
    stream_output_ = declaration;
}

std::string shading_program_builder::next_name() {
    std::string name = build_count_ == 0 ? name_ : name_ + std::to_string(build_count_);
    ++build_count_;
    return name;
}

shading_program::stage_slots shading_program_builder::program_slots() const {
    shading_program::stage_slots slots;
    if (compute_) {
        slots[shading_program::compute_slot] = stages_[shading_program::compute_slot];
    } else {
        for (std::size_t i = 0; i < shading_program::compute_slot; ++i) slots[i] = stages_[i];
    }
    return slots;
}

std::unique_ptr<shading_program> shading_program_builder::build() {
    std::string name = next_name();
    return std::make_unique<shading_program>(*device_, program_slots(), std::move(name),
                                             compute_ ? stream_output_declaration{} : stream_output_);
}

std::shared_ptr<shading_program> shading_program_builder::build_shared() { return build(); }

}  // namespace zel::graphics
