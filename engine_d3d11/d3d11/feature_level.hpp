#pragma once
// The obtained feature level with the capabilities probed at device
// creation, condensed into what the renderer asks: shader profile numbers,
// back-buffer formats and optional paths.
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

struct device_feature_support {
    bool hardware_pcf_shadows = false;
    bool half_float_vertex_data = false;
    bool rgb565_textures = false;
    bool tile_based_deferred_renderer = false;
    bool min_precision_shaders = false;
};

class feature_level {
public:
    // Throws d3d11_error "Unsupported feature level." for a level below 9_1.
    feature_level(D3D_FEATURE_LEVEL native, const D3D11_FEATURE_DATA_THREADING& threading,
                  const D3D11_FEATURE_DATA_D3D10_X_HARDWARE_OPTIONS& d3d10_x_options,
                  const device_feature_support& support);

    D3D_FEATURE_LEVEL native() const { return m_native; }
    // 4 and -3, -2, -1 for 9_1 to 9_3; 4 and 0, 1 for 10_x; 5 and 0 for
    // 11_x; a negative minor number names a level_9_x profile. Other levels
    // throw d3d11_error "Unsupported feature level.".
    int shader_profile_major_version() const;
    int shader_profile_minor_version() const;
    bool half_float_vertex_data() const { return m_support.half_float_vertex_data; }
    DXGI_FORMAT backbuffer_format() const;
    DXGI_FORMAT optimized_backbuffer_format() const;
    DXGI_FORMAT postprocessing_backbuffer_format() const;
    const D3D11_FEATURE_DATA_THREADING& threading() const { return m_threading; }
    const D3D11_FEATURE_DATA_D3D10_X_HARDWARE_OPTIONS& d3d10_x_options() const { return m_d3d10_x_options; }
    const device_feature_support& support() const { return m_support; }

    // Whether the level 9 paths apply: the device's level at first, the
    // content's once the scene set-up says so.
    bool is_level_9() const { return m_is_level_9; }
    void set_level_9(bool level_9) { m_is_level_9 = level_9; }

private:
    D3D_FEATURE_LEVEL m_native;
    D3D11_FEATURE_DATA_THREADING m_threading;
    D3D11_FEATURE_DATA_D3D10_X_HARDWARE_OPTIONS m_d3d10_x_options;
    device_feature_support m_support;
    bool m_is_level_9;
};

}  // namespace zel::d3d11
