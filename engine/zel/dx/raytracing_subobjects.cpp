#include "engine/zel/dx/raytracing_subobjects.hpp"

#include "engine/zel/dx/raytracing_pipeline_description.hpp"

namespace zel::graphics::dx {
namespace {

LPCWSTR optional_name(const std::wstring& name) { return name.empty() ? nullptr : name.c_str(); }

}  // namespace

raytracing_subobjects::raytracing_subobjects(const raytracing_pipeline_description& description) {
    const auto& libraries = description.export_index()->libraries();
    const auto& configs = description.shader_configs();
    const auto& locals = description.local_root_signatures();
    std::size_t associations = 0;
    for (const auto& c : configs) associations += c.exports.empty() ? 0 : 1;
    for (const auto& l : locals) associations += l.exports.empty() ? 0 : 1;
    // Every vector gets its final size first: entries point into them.
    m_subobjects.reserve(configs.size() + description.hit_groups().size() + locals.size() + libraries.size() +
                         associations + 2);
    m_exports.reserve(libraries.size());
    m_libraries.reserve(libraries.size());
    m_hit_groups.reserve(description.hit_groups().size());
    m_shader_configs.reserve(configs.size());
    m_local_root_signatures.reserve(locals.size());
    m_associations.reserve(associations);

    for (const raytracing_library* library : libraries) {
        auto& exports = m_exports.emplace_back();
        for (const std::wstring& name : library->export_names)
            exports.push_back({name.c_str(), nullptr, D3D12_EXPORT_FLAG_NONE});
        m_libraries.push_back({{library->bytecode->data(), library->bytecode->size()},
                               static_cast<UINT>(exports.size()),
                               exports.data()});
        m_subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY, &m_libraries.back()});
    }
    for (const raytracing_hit_group& group : description.hit_groups()) {
        m_hit_groups.push_back({group.name.c_str(), D3D12_HIT_GROUP_TYPE_TRIANGLES, optional_name(group.any_hit),
                                optional_name(group.closest_hit), nullptr});
        m_subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP, &m_hit_groups.back()});
    }
    for (const raytracing_shader_config& config : configs) {
        m_shader_configs.push_back({static_cast<UINT>(config.max_payload_size),
                                    static_cast<UINT>(config.max_attribute_size)});
        m_subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG, &m_shader_configs.back()});
        if (!config.exports.empty()) associate(config.exports);
    }
    m_pipeline_config.MaxTraceRecursionDepth =
        static_cast<UINT>(description.recursion_depth()->max_trace_recursion_depth);
    m_subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG, &m_pipeline_config});
    for (const raytracing_local_root_signature& local : locals) {
        m_local_root_signatures.push_back({local.reference.native()});
        m_subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE, &m_local_root_signatures.back()});
        if (!local.exports.empty()) associate(local.exports);
    }
    m_global_root_signature.pGlobalRootSignature = description.global_root_signature()->native();
    m_subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE, &m_global_root_signature});
}

// Associates the subobject made last with `names`, directly after it.
void raytracing_subobjects::associate(const std::vector<std::wstring>& names) {
    association& a = m_associations.emplace_back();
    a.names = names;
    for (const std::wstring& name : a.names) a.pointers.push_back(name.c_str());
    a.desc = {&m_subobjects.back(), static_cast<UINT>(a.pointers.size()), a.pointers.data()};
    m_subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION, &a.desc});
}

}  // namespace zel::graphics::dx
