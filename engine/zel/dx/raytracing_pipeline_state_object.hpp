#pragma once
// A created ray-tracing pipeline: the native state object and the shader
// identifiers a pass copies into its shader tables.
#include <string>
#include <utility>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class raytracing_pipeline_state_object {
public:
    raytracing_pipeline_state_object(com_ptr<ID3D12StateObject> native, bool made_by_fallback)
        : m_native(std::move(native)), m_made_by_fallback(made_by_fallback) {}

    ID3D12StateObject* native() const { return m_native.get(); }
    bool made_by_fallback() const { return m_made_by_fallback; }

    // The export's D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES identifier, valid
    // while the state object lives; null for a name it does not export
    // (and for a state object that has no properties to ask).
    const void* shader_identifier(const std::string& export_name) const;
    // The same, but a missing identifier throws dx_error naming the export:
    // a shader table must never get a zero or stale identifier.
    const void* require_shader_identifier(const std::string& export_name) const;

private:
    com_ptr<ID3D12StateObject> m_native;
    bool m_made_by_fallback;
};

}  // namespace zel::graphics::dx
