#pragma once
// Assembles a shading program stage by stage: HLSL text is compiled with
// the factory's compiler under the builder's source name, and shader
// objects come from the factory's shader caches. Lives on the stack of the
// code that creates a pass.
#include <memory>
#include <string>

#include "engine_d3d11/d3d11/blob.hpp"
#include "engine_d3d11/d3d11/shader_caches.hpp"
#include "engine_d3d11/d3d11/shading_program.hpp"

namespace zel::inline d3d11 {

class shading_program_builder {
public:
    shading_program_builder(const resource_factory& factory, std::string source_name);

    void set_compute_shader(const blob& b);
    void set_domain_shader(const blob& b);
    void set_geometry_shader(const blob& b);
    void set_hull_shader(const blob& b);
    void set_pixel_shader(const blob& b);
    void set_vertex_shader(const blob& b);
    // A new stream-output geometry shader, cached nowhere; the blob may be
    // a vertex shader's.
    void set_geometry_shader_with_stream_output(const blob& b, const stream_output_declaration& declaration);

    // Compilation errors pass through unchanged.
    void compile_compute_shader(const std::string& entry_point, const std::string& hlsl);
    void compile_geometry_shader(const std::string& entry_point, const std::string& hlsl);
    void compile_pixel_shader(const std::string& entry_point, const std::string& hlsl);
    void compile_vertex_shader(const std::string& entry_point, const std::string& hlsl);
    void compile_geometry_shader_with_stream_output(const std::string& entry_point, const std::string& hlsl,
                                                    const stream_output_declaration& declaration);
    // The vertex shader, and a stream-output geometry shader made from the
    // same bytecode that streams the vertex outputs.
    void compile_vertex_shader_with_stream_output(const std::string& entry_point, const std::string& hlsl,
                                                  const stream_output_declaration& declaration);

    std::shared_ptr<shading_program> build() const;
    std::unique_ptr<shading_program> build_owned() const;

    const shader_set& shaders() const { return m_shaders; }
    const std::string& source_name() const { return m_name; }

private:
    blob compile(const std::string& entry_point, const std::string& hlsl, shader_type stage) const;

    const resource_factory& m_factory;
    shader_set m_shaders;
    std::string m_name;
};

}  // namespace zel::d3d11
