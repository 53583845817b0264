#pragma once
// The program's Direct3D 12 workload. Until the timeline test is part of
// the build its content only reports that the test is missing, so a run
// still goes through set-up (device included), work and the result.
#include "engine/player/player_ui/dx/dx_workload.hpp"
#include "engine/zel/ui/settings_listener.hpp"

namespace hostrun {

class tolvi_workload : public player::ui::dx_workload {
public:
    static constexpr const char* missing_test_message = "The timeline test is not part of this build.";

    // The application's listener, told where the settings put the content;
    // not owned, may be null.
    void set_listener(zel::ui::settings_listener* listener) { listener_ = listener; }
    zel::ui::settings_listener* listener() const { return listener_; }

    // Moves the application's data folder to the settings' one ("../.."
    // when none is named) and mounts their further archive, then makes the
    // content.
    std::shared_ptr<player::ui::dx_workload_contents> create_content(
        const std::wstring& data_folder, zel::ui::workload_result& run_result, zel::graphics::dx::dx_device& device,
        zel::dxgi::factory& factory, const std::shared_ptr<zel::dxgi::adapter>& adapter) override;

private:
    zel::ui::settings_listener* listener_ = nullptr;
};

}  // namespace hostrun
