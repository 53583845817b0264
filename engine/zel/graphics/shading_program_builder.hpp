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

    // Each makes a new shader for its stage and releases the slot's earlier
    // one (a program built from it keeps it). When the device refuses, the
    // slot keeps what it had. Warnings fail the vertex, hull, domain,
    // geometry and compute stages; the pixel stage takes the caller's
    // modes. Compile errors surface through the device's creation task.
    void set_vertex_shader(const std::string& entry_point, const std::string& source);
    // Shares a stage made elsewhere instead of compiling it again.
    void set_vertex_shader(std::shared_ptr<vertex_shader> shader);
    void set_hull_shader(const std::string& entry_point, const std::string& source);
    void set_domain_shader(const std::string& entry_point, const std::string& source);
    void set_geometry_shader(const std::string& entry_point, const std::string& source);
    void set_pixel_shader(const std::string& entry_point, const std::string& source,
                          compilation_warning_mode warning_mode = compilation_warning_mode::warnings_are_errors,
                          compilation_profile_mode profile_mode = compilation_profile_mode::device_shader_model);
    // Also makes the builds compute programs; graphics stages set before
    // stay in their slots but are not passed on.
    void set_compute_shader(const std::string& entry_point, const std::string& source);
    void set_input_layout(const input_layout_desc& layout) { input_layout_ = layout; }
    // Replaced by a copy of `declaration`; throws graphics_error for more
    // entries than the native declaration holds.
    void set_stream_output(const stream_output_declaration& declaration);

    // The first build is named after the builder, later ones get the build
    // count appended ("name1", "name2", ...).
    std::unique_ptr<shading_program> build();
    std::shared_ptr<shading_program> build_shared();

    const std::shared_ptr<vertex_shader>& vertex() const { return vertex_; }

private:
    template <std::int32_t Type>
    void set_stage(std::shared_ptr<typed_shader<Type>>& slot, const std::string& entry_point,
                   const std::string& source,
                   compilation_warning_mode warning_mode = compilation_warning_mode::warnings_are_errors,
                   compilation_profile_mode profile_mode = compilation_profile_mode::device_shader_model) {
        slot = std::make_shared<typed_shader<Type>>(*device_, source, entry_point, name_, warning_mode, profile_mode);
    }
    std::string next_name();

    device* device_;
    std::string name_;
    bool compute_ = false;
    // Declared compute first, so the vertex stage goes first and the compute
    // stage last.
    std::shared_ptr<compute_shader> compute_shader_;
    std::shared_ptr<domain_shader> domain_;
    std::shared_ptr<geometry_shader> geometry_;
    std::shared_ptr<hull_shader> hull_;
    std::shared_ptr<pixel_shader> pixel_;
    std::shared_ptr<vertex_shader> vertex_;
    input_layout_desc input_layout_;
    stream_output_declaration stream_output_;
    std::int32_t build_count_ = 0;
};

// A program of one compute stage, for passes that need a single kernel.
std::unique_ptr<shading_program> build_compute_program(device& device, const std::string& name,
                                                       const std::string& entry_point, const std::string& source);

}  // namespace zel::graphics
