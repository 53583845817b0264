#pragma once
// Direct3D shader objects: one class per stage, each keeping its interned
// bytecode, its profile and its reflection. Shaders are created without
// class linkage.
#include <memory>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/d3d11/blob.hpp"
#include "engine_d3d11/d3d11/device_child.hpp"
#include "engine_d3d11/d3d11/shader_reflection.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

class device_resources;

class shader_base_data {
public:
    // Builds the reflection, which may read or write the blob's
    // ".reflection" cache file and may throw.
    shader_base_data(zel::symbol_table& symbols, const shader_profile& profile, std::shared_ptr<const d3d11::blob> blob);

    const d3d11::blob& blob() const { return *m_blob; }
    const std::shared_ptr<const d3d11::blob>& shared_blob() const { return m_blob; }
    const shader_profile& profile() const { return m_profile; }
    const std::shared_ptr<shader_reflection>& reflection() const { return m_reflection; }

private:
    shader_profile m_profile;
    std::shared_ptr<const d3d11::blob> m_blob;
    std::shared_ptr<shader_reflection> m_reflection;
};

namespace detail {
template <class Native>
struct shader_traits;
}

template <class Native>
class shader_base : public device_child {
public:
    static constexpr shader_type type = detail::shader_traits<Native>::type;

    // The profile is the device's at creation; the reflection is built
    // before the native shader is made. Failures throw and release what was
    // built.
    shader_base(zel::symbol_table& symbols, const device_resources& resources,
                std::shared_ptr<const d3d11::blob> blob);
    // With the native shader made by `create(blob)` once the reflection is
    // built (stream output).
    template <class Create>
    shader_base(zel::symbol_table& symbols, const device_resources& resources, std::shared_ptr<const d3d11::blob> blob,
                Create&& create)
        : device_child(children_of(resources)), m_data(symbols, profile_of(resources), std::move(blob)) {
        m_native = create(m_data.blob());
    }

    Native* native() const { return m_native.get(); }
    const shader_base_data& data() const { return m_data; }

private:
    static device_child_collection& children_of(const device_resources& resources);
    static shader_profile profile_of(const device_resources& resources);

    zel::com_ptr<Native> m_native;
    shader_base_data m_data;
};

namespace detail {
template <>
struct shader_traits<ID3D11ComputeShader> {
    static constexpr shader_type type = shader_type::compute;
};
template <>
struct shader_traits<ID3D11DomainShader> {
    static constexpr shader_type type = shader_type::domain;
};
template <>
struct shader_traits<ID3D11GeometryShader> {
    static constexpr shader_type type = shader_type::geometry;
};
template <>
struct shader_traits<ID3D11HullShader> {
    static constexpr shader_type type = shader_type::hull;
};
template <>
struct shader_traits<ID3D11PixelShader> {
    static constexpr shader_type type = shader_type::pixel;
};
template <>
struct shader_traits<ID3D11VertexShader> {
    static constexpr shader_type type = shader_type::vertex;
};
}  // namespace detail

class compute_shader final : public shader_base<ID3D11ComputeShader> {
    using shader_base::shader_base;
};
class domain_shader final : public shader_base<ID3D11DomainShader> {
    using shader_base::shader_base;
};
class geometry_shader final : public shader_base<ID3D11GeometryShader> {
    using shader_base::shader_base;
};
class hull_shader final : public shader_base<ID3D11HullShader> {
    using shader_base::shader_base;
};
class pixel_shader final : public shader_base<ID3D11PixelShader> {
    using shader_base::shader_base;
};
class vertex_shader final : public shader_base<ID3D11VertexShader> {
    using shader_base::shader_base;
};

extern template class shader_base<ID3D11ComputeShader>;
extern template class shader_base<ID3D11DomainShader>;
extern template class shader_base<ID3D11GeometryShader>;
extern template class shader_base<ID3D11HullShader>;
extern template class shader_base<ID3D11PixelShader>;
extern template class shader_base<ID3D11VertexShader>;

}  // namespace zel::d3d11
