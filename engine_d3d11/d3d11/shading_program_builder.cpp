#include "engine_d3d11/d3d11/shading_program_builder.hpp"

#include "engine_d3d11/d3d11/resource_factory.hpp"
#include "engine_d3d11/d3d11/shader_compiler.hpp"

namespace zel::inline d3d11 {

shading_program_builder::shading_program_builder(const resource_factory& factory, std::string source_name)
    : m_factory(factory), m_name(std::move(source_name)) {}

void shading_program_builder::set_compute_shader(const blob& b) { m_shaders.compute = m_factory.shaders().compute_shader(b); }
void shading_program_builder::set_domain_shader(const blob& b) { m_shaders.domain = m_factory.shaders().domain_shader(b); }
void shading_program_builder::set_geometry_shader(const blob& b) {
    m_shaders.geometry = m_factory.shaders().geometry_shader(b);
}
void shading_program_builder::set_hull_shader(const blob& b) { m_shaders.hull = m_factory.shaders().hull_shader(b); }
void shading_program_builder::set_pixel_shader(const blob& b) { m_shaders.pixel = m_factory.shaders().pixel_shader(b); }
void shading_program_builder::set_vertex_shader(const blob& b) { m_shaders.vertex = m_factory.shaders().vertex_shader(b); }

void shading_program_builder::set_geometry_shader_with_stream_output(const blob& b,
                                                                     const stream_output_declaration& declaration) {
    m_shaders.geometry = m_factory.shaders().geometry_shader_with_stream_output(b, declaration);
}

blob shading_program_builder::compile(const std::string& entry_point, const std::string& hlsl,
                                      shader_type stage) const {
    return m_factory.compiler().compile_shader(hlsl, entry_point, stage, m_name);
}

void shading_program_builder::compile_compute_shader(const std::string& entry_point, const std::string& hlsl) {
    set_compute_shader(compile(entry_point, hlsl, shader_type::compute));
}
void shading_program_builder::compile_geometry_shader(const std::string& entry_point, const std::string& hlsl) {
    set_geometry_shader(compile(entry_point, hlsl, shader_type::geometry));
}
void shading_program_builder::compile_pixel_shader(const std::string& entry_point, const std::string& hlsl) {
    set_pixel_shader(compile(entry_point, hlsl, shader_type::pixel));
}
void shading_program_builder::compile_vertex_shader(const std::string& entry_point, const std::string& hlsl) {
    set_vertex_shader(compile(entry_point, hlsl, shader_type::vertex));
}
void shading_program_builder::compile_geometry_shader_with_stream_output(
    const std::string& entry_point, const std::string& hlsl, const stream_output_declaration& declaration) {
    set_geometry_shader_with_stream_output(compile(entry_point, hlsl, shader_type::geometry), declaration);
}
void shading_program_builder::compile_vertex_shader_with_stream_output(
    const std::string& entry_point, const std::string& hlsl, const stream_output_declaration& declaration) {
    const blob b = compile(entry_point, hlsl, shader_type::vertex);
    set_vertex_shader(b);
    set_geometry_shader_with_stream_output(b, declaration);
}

std::shared_ptr<shading_program> shading_program_builder::build() const {
    return std::make_shared<shading_program>(m_shaders, m_factory);
}

std::unique_ptr<shading_program> shading_program_builder::build_owned() const {
    return std::make_unique<shading_program>(m_shaders, m_factory);
}

}  // namespace zel::d3d11
