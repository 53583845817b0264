#include "engine/zel/dx/raytracing_pipeline_state_object.hpp"

#include "engine/zel/dx/dx_errors.hpp"

namespace zel::graphics::dx {

const void* raytracing_pipeline_state_object::shader_identifier(const std::string& export_name) const {
    const std::wstring name = platform::win32::widen(export_name);
    com_ptr<ID3D12StateObjectProperties> properties;
    if (!m_native || m_native->QueryInterface(IID_PPV_ARGS(properties.receive())) != S_OK || !properties)
        return nullptr;
    return properties->GetShaderIdentifier(name.c_str());
}

const void* raytracing_pipeline_state_object::require_shader_identifier(const std::string& export_name) const {
    const void* identifier = shader_identifier(export_name);
    const std::string message = "Ray tracing pipeline state object has no shader identifier for the export \"" +
                                export_name + "\".";
    ZEL_DX_CHECK_MESSAGE(identifier, message.c_str());
    return identifier;
}

}  // namespace zel::graphics::dx
