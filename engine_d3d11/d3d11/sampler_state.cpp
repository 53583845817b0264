#include "engine_d3d11/d3d11/sampler_state.hpp"

#include <limits>
#include <tuple>

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"

namespace zel::inline d3d11 {

basic_sampler_state::basic_sampler_state(const device_resources& resources, const D3D11_SAMPLER_DESC& description)
    : sampler_state(resources.device().children()),
      m_native(resources.create_sampler_state(description)),
      m_description(description) {}

namespace {
auto fields(const D3D11_SAMPLER_DESC& d) {
    return std::make_tuple(static_cast<INT>(d.Filter), static_cast<INT>(d.AddressU), static_cast<INT>(d.AddressV),
                           static_cast<INT>(d.AddressW), d.MipLODBias, d.MaxAnisotropy,
                           static_cast<INT>(d.ComparisonFunc), d.BorderColor[0], d.BorderColor[1], d.BorderColor[2],
                           d.BorderColor[3], d.MinLOD, d.MaxLOD);
}
}  // namespace

bool sampler_description_less::operator()(const D3D11_SAMPLER_DESC& a, const D3D11_SAMPLER_DESC& b) const {
    return fields(a) < fields(b);
}

D3D11_SAMPLER_DESC default_sampler_description() {
    constexpr FLOAT largest = std::numeric_limits<FLOAT>::max();
    return {D3D11_FILTER_MIN_MAG_MIP_LINEAR,
            D3D11_TEXTURE_ADDRESS_CLAMP,
            D3D11_TEXTURE_ADDRESS_CLAMP,
            D3D11_TEXTURE_ADDRESS_CLAMP,
            0.0f,
            1,
            D3D11_COMPARISON_NEVER,
            {1.0f, 1.0f, 1.0f, 1.0f},
            -largest,
            largest};
}

D3D11_SAMPLER_DESC material_sampler_description(int texture_filtering_mode, UINT max_anisotropy) {
    D3D11_SAMPLER_DESC d = default_sampler_description();
    d.Filter = texture_filtering_mode == 0   ? D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT
               : texture_filtering_mode == 2 ? D3D11_FILTER_ANISOTROPIC
                                             : D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    d.AddressU = D3D11_TEXTURE_ADDRESS_WRAP;
    d.AddressV = D3D11_TEXTURE_ADDRESS_WRAP;
    d.MaxAnisotropy = max_anisotropy;
    return d;
}

}  // namespace zel::d3d11
