#pragma once
// Sampler states, made once per distinct description and shared by every
// pass and material that names that description.
#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/d3d11/device_child.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

class device_resources;

class sampler_state : public device_child {
public:
    using device_child::device_child;
    virtual ID3D11SamplerState* native() const = 0;
    virtual const D3D11_SAMPLER_DESC& description() const = 0;
};

class basic_sampler_state final : public sampler_state {
public:
    // Throws function_error when the native sampler cannot be made.
    basic_sampler_state(const device_resources& resources, const D3D11_SAMPLER_DESC& description);
    ID3D11SamplerState* native() const override { return m_native.get(); }
    const D3D11_SAMPLER_DESC& description() const override { return m_description; }

private:
    zel::com_ptr<ID3D11SamplerState> m_native;
    D3D11_SAMPLER_DESC m_description;
};

// Lexicographic over the thirteen fields in declaration order.
struct sampler_description_less {
    bool operator()(const D3D11_SAMPLER_DESC& a, const D3D11_SAMPLER_DESC& b) const;
};

// The platform's default sampler: trilinear, clamped, the whole LOD range.
D3D11_SAMPLER_DESC default_sampler_description();
// Where the forward renderer's materials start: the texture filtering mode
// of the settings ("bilinear" 0, "trilinear" 1, "anisotropic" 2; any other
// value filters as trilinear) and their maximum anisotropy.
D3D11_SAMPLER_DESC material_sampler_description(int texture_filtering_mode, UINT max_anisotropy);

}  // namespace zel::d3d11
