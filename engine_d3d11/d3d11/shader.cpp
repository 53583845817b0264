#include "engine_d3d11/d3d11/shader.hpp"

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"
#include "engine_d3d11/d3d11/feature_level.hpp"

namespace zel::inline d3d11 {
namespace {

// The stage's creation wrapper, without class linkage.
template <class Native>
zel::com_ptr<Native> create_native(const device_resources& r, const blob& b);

template <>
zel::com_ptr<ID3D11ComputeShader> create_native(const device_resources& r, const blob& b) {
    return r.create_compute_shader(b.pointer(), b.size(), nullptr);
}
template <>
zel::com_ptr<ID3D11DomainShader> create_native(const device_resources& r, const blob& b) {
    return r.create_domain_shader(b.pointer(), b.size(), nullptr);
}
template <>
zel::com_ptr<ID3D11GeometryShader> create_native(const device_resources& r, const blob& b) {
    return r.create_geometry_shader(b.pointer(), b.size(), nullptr);
}
template <>
zel::com_ptr<ID3D11HullShader> create_native(const device_resources& r, const blob& b) {
    return r.create_hull_shader(b.pointer(), b.size(), nullptr);
}
template <>
zel::com_ptr<ID3D11PixelShader> create_native(const device_resources& r, const blob& b) {
    return r.create_pixel_shader(b.pointer(), b.size(), nullptr);
}
template <>
zel::com_ptr<ID3D11VertexShader> create_native(const device_resources& r, const blob& b) {
    return r.create_vertex_shader(b.pointer(), b.size(), nullptr);
}

}  // namespace

shader_base_data::shader_base_data(zel::symbol_table& symbols, const shader_profile& profile,
                                   std::shared_ptr<const d3d11::blob> blob)
    : m_profile(profile),
      m_blob(std::move(blob)),
      m_reflection(std::make_shared<shader_reflection>(symbols, m_profile, *m_blob)) {}

template <class Native>
device_child_collection& shader_base<Native>::children_of(const device_resources& resources) {
    return resources.device().children();
}

template <class Native>
shader_profile shader_base<Native>::profile_of(const device_resources& resources) {
    return shader_profile::of(type, resources.device().level());
}

template <class Native>
shader_base<Native>::shader_base(zel::symbol_table& symbols, const device_resources& resources,
                                 std::shared_ptr<const d3d11::blob> blob)
    : shader_base(symbols, resources, std::move(blob),
                  [&resources](const d3d11::blob& b) { return create_native<Native>(resources, b); }) {}

template class shader_base<ID3D11ComputeShader>;
template class shader_base<ID3D11DomainShader>;
template class shader_base<ID3D11GeometryShader>;
template class shader_base<ID3D11HullShader>;
template class shader_base<ID3D11PixelShader>;
template class shader_base<ID3D11VertexShader>;

}  // namespace zel::d3d11
