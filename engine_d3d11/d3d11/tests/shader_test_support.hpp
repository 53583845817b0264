#pragma once
// Feature levels without a device, a documents folder of the test's own,
// and shader sources for the shader tests.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/zel/tests/temp_folder.hpp"
#include "engine_d3d11/d3d11/feature_level.hpp"

namespace zel::inline d3d11::shader_testing {

inline d3d11::feature_level level_of(D3D_FEATURE_LEVEL native) {
    return d3d11::feature_level(native, D3D11_FEATURE_DATA_THREADING{}, D3D11_FEATURE_DATA_D3D10_X_HARDWARE_OPTIONS{},
                                device_feature_support{});
}

// Points the documents folder into a temporary folder while it lives; the
// temporary folder also serves as a cache root.
class scoped_documents {
public:
    scoped_documents() {
        const char* old = std::getenv("XDG_DOCUMENTS_DIR");
        m_had = old != nullptr;
        if (old) m_saved = old;
        setenv("XDG_DOCUMENTS_DIR", (m_folder / "documents").c_str(), 1);
    }
    ~scoped_documents() { m_had ? setenv("XDG_DOCUMENTS_DIR", m_saved.c_str(), 1) : unsetenv("XDG_DOCUMENTS_DIR"); }
    scoped_documents(const scoped_documents&) = delete;
    scoped_documents& operator=(const scoped_documents&) = delete;

    std::filesystem::path dumps() const { return m_folder / "documents/Orbelk/Shaders"; }
    std::filesystem::path root() const { return m_folder.path(); }

private:
    zel::testing::temp_folder m_folder;
    bool m_had = false;
    std::string m_saved;
};

inline const char* const tone_map_source = R"(
Texture2D scene_colour : register(t0);
SamplerState point_sampler : register(s0);
cbuffer tone_map_constants : register(b0) { float exposure; float3 white; };
float4 main(float4 position : SV_Position, float2 uv : TexCoord) : SV_Target {
    float3 c = scene_colour.Sample(point_sampler, uv).rgb * exposure;
    return float4(c / (c + white), 1);
})";

}  // namespace zel::d3d11::shader_testing
