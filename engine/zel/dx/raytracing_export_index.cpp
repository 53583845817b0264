#include "engine/zel/dx/raytracing_export_index.hpp"

#include <unordered_set>

#include "engine/zel/dx/raytracing_pipeline_description.hpp"

namespace zel::graphics::dx {

raytracing_export_index::raytracing_export_index(const raytracing_pipeline_description& description,
                                                 const raytracing_shader_set& set)
    : m_description(&description) {
    m_libraries.push_back(&set.ray_generation);
    if (set.miss) m_libraries.push_back(&*set.miss);
    if (set.closest_hit) m_libraries.push_back(&*set.closest_hit);
}

bool raytracing_export_index::names_unique() const {
    std::unordered_set<std::wstring> seen;
    for (const raytracing_library* library : m_libraries)
        for (const std::wstring& name : library->export_names)
            if (!seen.insert(name).second) return false;
    for (const raytracing_hit_group& group : m_description->hit_groups())
        if (!seen.insert(group.name).second) return false;
    return true;
}

bool raytracing_export_index::contains(const std::wstring& name) const {
    for (const raytracing_library* library : m_libraries)
        if (library->export_names.count(name)) return true;
    for (const raytracing_hit_group& group : m_description->hit_groups())
        if (group.name == name) return true;
    return false;
}

}  // namespace zel::graphics::dx
