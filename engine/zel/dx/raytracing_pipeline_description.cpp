#include "engine/zel/dx/raytracing_pipeline_description.hpp"

#include <stdexcept>

#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/raytracing_subobjects.hpp"

namespace zel::graphics::dx {

void raytracing_pipeline_description::set_shader_library(const raytracing_shader_set& set) {
    m_shader_set = &set;
    m_export_index = std::make_unique<raytracing_export_index>(*this, set);
}

void raytracing_pipeline_description::set_max_recursion_depth(const raytracing_pipeline_config& config) {
    m_recursion_depth = std::make_unique<raytracing_pipeline_config>(config);
}

void raytracing_pipeline_description::set_global_root_signature(const root_signature_reference& signature) {
    m_global_root_signature = std::make_unique<root_signature_reference>(signature);
}

bool raytracing_pipeline_description::valid() const {
    // Without a shader set there is no miss library either.
    if (!m_shader_set || !m_export_index || !m_shader_set->miss) return false;
    if (!m_recursion_depth || !m_global_root_signature) return false;
    const raytracing_export_index& index = *m_export_index;
    if (!index.names_unique()) return false;
    auto known = [&](const std::wstring& name) { return index.contains(name); };
    for (const raytracing_hit_group& group : m_hit_groups) {
        if (!group.any_hit.empty() && !known(group.any_hit)) return false;
        if (!group.closest_hit.empty() && !known(group.closest_hit)) return false;
    }
    for (const raytracing_shader_config& config : m_shader_configs)
        for (const std::wstring& name : config.exports)
            if (!known(name)) return false;
    for (const raytracing_local_root_signature& signature : m_local_root_signatures)
        for (const std::wstring& name : signature.exports)
            if (!known(name)) return false;
    return true;
}

std::unique_ptr<raytracing_pipeline_state_object> raytracing_pipeline_description::create() {
    if (!valid()) throw std::logic_error("validation of ray tracing pipeline state object failed");
    const raytracing_subobjects subobjects(*this);
    return m_device.create_raytracing_pipeline(subobjects.subobjects());
}

}  // namespace zel::graphics::dx
