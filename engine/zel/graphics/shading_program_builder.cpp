#include "engine/zel/graphics/shading_program_builder.hpp"

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

shading_program_builder::shading_program_builder(device& device, std::string program_name)
    : device_(&device), name_(std::move(program_name)) {}

shading_program_builder::~shading_program_builder() {
    stream_output_.entries.clear();
    stream_output_.strides = {};
}

void shading_program_builder::set_vertex_shader(const std::string& entry_point, const std::string& source) {
    set_stage(vertex_, entry_point, source);
}

void shading_program_builder::set_vertex_shader(std::shared_ptr<vertex_shader> shader) { vertex_ = std::move(shader); }

void shading_program_builder::set_hull_shader(const std::string& entry_point, const std::string& source) {
    set_stage(hull_, entry_point, source);
}

void shading_program_builder::set_domain_shader(const std::string& entry_point, const std::string& source) {
    set_stage(domain_, entry_point, source);
}

void shading_program_builder::set_geometry_shader(const std::string& entry_point, const std::string& source) {
    set_stage(geometry_, entry_point, source);
}

void shading_program_builder::set_pixel_shader(const std::string& entry_point, const std::string& source,
                                               compilation_warning_mode warning_mode,
                                               compilation_profile_mode profile_mode) {
    set_stage(pixel_, entry_point, source, warning_mode, profile_mode);
}

void shading_program_builder::set_compute_shader(const std::string& entry_point, const std::string& source) {
    set_stage(compute_shader_, entry_point, source);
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

std::unique_ptr<shading_program> shading_program_builder::build() {
    std::string name = next_name();
    if (compute_) return std::make_unique<shading_program>(*device_, compute_shader_, std::move(name));
    return std::make_unique<shading_program>(*device_, vertex_, hull_, domain_, geometry_, pixel_, std::move(name),
                                             input_layout_, stream_output_);
}

std::shared_ptr<shading_program> shading_program_builder::build_shared() { return build(); }

std::unique_ptr<shading_program> build_compute_program(device& device, const std::string& name,
                                                       const std::string& entry_point, const std::string& source) {
    shading_program_builder builder(device, name);
    builder.set_compute_shader(entry_point, source);
    return builder.build();
}

}  // namespace zel::graphics
