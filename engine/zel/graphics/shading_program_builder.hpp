#pragma once
// Collects the stages of one shader program and builds it, as often as
// asked: every shader of the program is compiled under the program's name,
// so their cache files and messages carry it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/zel/graphics/shading_program.hpp"

namespace zel::graphics {

class shading_program_builder {
public:
    shading_program_builder(device& device, std::string program_name);
    ~shading_program_builder();
    shading_program_builder(const shading_program_builder&) = delete;
    shading_program_builder& operator=(const shading_program_builder&) = delete;

    // Each replaces the stage's earlier shader. Warnings fail the vertex,
    // hull, domain, geometry and compute stages; the pixel stage takes the
    // caller's modes.
    void set_vertex_shader(const std::string& entry_point, const std::string& source);
    void set_hull_shader(const std::string& entry_point, const std::string& source);
    void set_domain_shader(const std::string& entry_point, const std::string& source);
    void set_geometry_shader(const std::string& entry_point, const std::string& source);
    void set_pixel_shader(const std::string& entry_point, const std::string& source,
                          compilation_warning_mode warning_mode = compilation_warning_mode::warnings_are_errors,
                          compilation_profile_mode profile_mode = compilation_profile_mode::device_shader_model);
    // Also makes the program a compute program.
    void set_compute_shader(const std::string& entry_point, const std::string& source);
    // Replaced by a copy of `declaration`; throws graphics_error for more
    // entries than the native declaration holds.
    void set_stream_output(const stream_output_declaration& declaration);

    // The first build is named after the builder, later ones get the build
    // count appended ("name1", "name2", ...).
    std::unique_ptr<shading_program> build();
    std::shared_ptr<shading_program> build_shared();

private:
    // Warnings fail and the device's shader model applies unless told.
    void set_stage(shading_program::slot slot, shader_type stage, const std::string& entry_point,
                   const std::string& source,
                   compilation_warning_mode warning_mode = compilation_warning_mode::warnings_are_errors,
                   compilation_profile_mode profile_mode = compilation_profile_mode::device_shader_model);
    std::string next_name();
    shading_program::stage_slots program_slots() const;

    device* device_;
    std::string name_;
    bool compute_ = false;
    shading_program::stage_slots stages_;
    stream_output_declaration stream_output_;
    std::int32_t build_count_ = 0;
};

}  // namespace zel::graphics
