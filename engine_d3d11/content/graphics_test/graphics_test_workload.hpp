#pragma once
// The workload of legacyrun: a Direct3D 11 workload whose contents are the
// graphics test named by the host's settings.
#include "engine_d3d11/content/application.hpp"
#include "engine_d3d11/content/d3d11_workload.hpp"

namespace content::graphics_test {

class graphics_test_workload : public d3d11_workload {
public:
    // `listener` may be null; it hears of the archive the host names.
    graphics_test_workload(zel::symbol_table& symbols, settings_listener* listener);

    std::shared_ptr<d3d11_workload_contents> create_contents(
        const std::string& data_folder, const std::shared_ptr<zel::d3d11::device>& device,
        zel::dxgi::factory& factory, const boost::shared_ptr<zel::dxgi::adapter>& adapter) override;

private:
    settings_listener* listener_;
};

// What create_contents answers while this build has no test contents to play.
inline constexpr const char* contents_unavailable_text =
    "graphics_test_workload::create_contents(): the graphics test contents are not available in this build";

}  // namespace content::graphics_test
