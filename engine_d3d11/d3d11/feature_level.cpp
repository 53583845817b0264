#include "engine_d3d11/d3d11/feature_level.hpp"

#include "engine_d3d11/d3d11/d3d11_errors.hpp"

namespace zel::inline d3d11 {

feature_level::feature_level(D3D_FEATURE_LEVEL native, const D3D11_FEATURE_DATA_THREADING& threading,
                             const D3D11_FEATURE_DATA_D3D10_X_HARDWARE_OPTIONS& d3d10_x_options,
                             const device_feature_support& support)
    : m_native(native),
      m_threading(threading),
      m_d3d10_x_options(d3d10_x_options),
      m_support(support),
      m_is_level_9(native <= D3D_FEATURE_LEVEL_9_3) {
    if (!(native >= D3D_FEATURE_LEVEL_9_1))
        throw_check_failed("Unsupported feature level.", __FILE__, __LINE__, __PRETTY_FUNCTION__,
                           "native >= D3D_FEATURE_LEVEL_9_1");
}

int feature_level::shader_profile_major_version() const {
    switch (m_native) {
        case D3D_FEATURE_LEVEL_9_1:
        case D3D_FEATURE_LEVEL_9_2:
        case D3D_FEATURE_LEVEL_9_3:
        case D3D_FEATURE_LEVEL_10_0:
        case D3D_FEATURE_LEVEL_10_1: return 4;
        case D3D_FEATURE_LEVEL_11_0:
        case D3D_FEATURE_LEVEL_11_1: return 5;
        default: throw_check_failed("Unsupported feature level.", __FILE__, __LINE__, __PRETTY_FUNCTION__, "-");
    }
}

int feature_level::shader_profile_minor_version() const {
    switch (m_native) {
        case D3D_FEATURE_LEVEL_9_1: return -3;
        case D3D_FEATURE_LEVEL_9_2: return -2;
        case D3D_FEATURE_LEVEL_9_3: return -1;
        case D3D_FEATURE_LEVEL_10_0: return 0;
        case D3D_FEATURE_LEVEL_10_1: return 1;
        case D3D_FEATURE_LEVEL_11_0:
        case D3D_FEATURE_LEVEL_11_1: return 0;
        default: throw_check_failed("Unsupported feature level.", __FILE__, __LINE__, __PRETTY_FUNCTION__, "-");
    }
}

DXGI_FORMAT feature_level::backbuffer_format() const {
    return m_is_level_9 ? DXGI_FORMAT_R8G8B8A8_UNORM : DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
}

DXGI_FORMAT feature_level::optimized_backbuffer_format() const {
    if (!m_is_level_9) return DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    return m_support.rgb565_textures ? DXGI_FORMAT_B5G6R5_UNORM : DXGI_FORMAT_R8G8B8A8_UNORM;
}

DXGI_FORMAT feature_level::postprocessing_backbuffer_format() const {
    if (!m_is_level_9) return DXGI_FORMAT_R11G11B10_FLOAT;
    return m_support.rgb565_textures ? DXGI_FORMAT_B5G6R5_UNORM : DXGI_FORMAT_R8G8B8A8_UNORM;
}

}  // namespace zel::d3d11
