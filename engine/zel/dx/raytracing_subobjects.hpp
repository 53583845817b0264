#pragma once
// The native subobject array of a valid ray-tracing pipeline description,
// with all the scratch data its entries point to. The array is sized once,
// so associations can point into it; the object must live until the device
// call that reads the array returns.
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class raytracing_pipeline_description;

class raytracing_subobjects {
public:
    // In this order: the libraries of the export index, the hit groups,
    // each shader configuration (followed by its association when it names
    // exports), the pipeline configuration, each local root signature
    // (likewise followed by its association), the global root signature.
    explicit raytracing_subobjects(const raytracing_pipeline_description& description);
    raytracing_subobjects(const raytracing_subobjects&) = delete;
    raytracing_subobjects& operator=(const raytracing_subobjects&) = delete;

    const std::vector<D3D12_STATE_SUBOBJECT>& subobjects() const { return m_subobjects; }

private:
    struct association {
        std::vector<std::wstring> names;
        std::vector<LPCWSTR> pointers;
        D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION desc{};
    };
    void associate(const std::vector<std::wstring>& names);

    std::vector<D3D12_STATE_SUBOBJECT> m_subobjects;
    std::vector<std::vector<D3D12_EXPORT_DESC>> m_exports;
    std::vector<D3D12_DXIL_LIBRARY_DESC> m_libraries;
    std::vector<D3D12_HIT_GROUP_DESC> m_hit_groups;
    std::vector<D3D12_RAYTRACING_SHADER_CONFIG> m_shader_configs;
    D3D12_RAYTRACING_PIPELINE_CONFIG m_pipeline_config{};
    std::vector<D3D12_LOCAL_ROOT_SIGNATURE> m_local_root_signatures;
    D3D12_GLOBAL_ROOT_SIGNATURE m_global_root_signature{};
    std::vector<association> m_associations;
};

}  // namespace zel::graphics::dx
