#pragma once
// A described machine, device parameters and error texts for the device
// layer's tests.
#include <gtest/gtest.h>

#include <optional>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "engine/zel/tests/log_capture.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/device_creation_parameters.hpp"
#include "platform/d3d11/d3d11.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace zel::inline d3d11::device_testing {

// One adapter whose levels reach `max_level` on a runtime of `runtime_minor`.
inline platform::machine_description machine(int runtime_minor, std::int32_t max_level = D3D_FEATURE_LEVEL_11_1) {
    platform::machine_description m;
    m.adapters[0].features.max_feature_level = max_level;
    m.adapters[0].features.d3d11.runtime_minor = runtime_minor;
    return m;
}

// A described machine and parameters for the hardware device of its first
// adapter at the listed levels.
class device_setup {
public:
    explicit device_setup(const platform::machine_description& description,
                          std::initializer_list<D3D_FEATURE_LEVEL> levels = {D3D_FEATURE_LEVEL_11_0})
        : m_machine(description) {
        IDXGIFactory1* factory = nullptr;
        EXPECT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)), S_OK);
        zel::com_ptr<IDXGIAdapter1> native;
        EXPECT_EQ(factory->EnumAdapters1(0, native.receive()), S_OK);
        factory->Release();
        m_adapter = boost::make_shared<zel::dxgi::adapter>(std::move(native));
        parameters.adapter = &m_adapter;
        parameters.driver_type = D3D_DRIVER_TYPE_UNKNOWN;
        parameters.feature_levels.assign(levels.begin(), levels.end());
        parameters.log = &zel::logging::log_registry::instance();
    }

    device_creation_parameters parameters;

private:
    platform::scoped_machine m_machine;
    boost::shared_ptr<zel::dxgi::adapter> m_adapter;
};

inline std::vector<std::string> context_texts(const zel::exceptions::contextual_exception& e) {
    std::vector<std::string> texts;
    for (const auto& c : e.contexts()) texts.push_back(c->describe());
    return texts;
}

// The messages logged after `first` messages.
inline std::vector<std::string> messages_after(const zel::testing::log_capture& log, std::size_t first) {
    const auto all = log.messages();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
}

inline const char* const vertex_source = R"(
struct input { float3 position : Position; float2 uv : TexCoord; };
float4 main(input i) : SV_Position { return float4(i.position + float3(i.uv, 0), 1); })";

}  // namespace zel::d3d11::device_testing
