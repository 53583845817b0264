#pragma once
// The Direct3D 12 workload: owns the run's engine services, the debug log,
// the DXGI factory, the device and the content, turns every failure of
// set-up and work into the run's status, and tells other programs how far
// the run has got with a registered window message broadcast to every
// top-level window (lParam 0: set-up begins, 1: set-up done, 2: work
// begins, 3: work done).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/player/player_ui/dx/dx_workload_contents.hpp"
#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dxgi/factory.hpp"
#include "engine/zel/generic_ui_parameter.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/logging/log_listener.hpp"
#include "engine/zel/logging/text_file_writer.hpp"
#include "engine/zel/profiler.hpp"
#include "engine/zel/symbol_table.hpp"
#include "engine/zel/ui/workload.hpp"
#include "platform/win32/win32.hpp"

namespace player::ui {

class dx_workload : public zel::ui::workload {
public:
    // The name of the registered window message the run broadcasts.
    static constexpr const char* message_name = "OrbelkNvidiaDLSS";

    dx_workload();
    ~dx_workload() override;

    void setup(const zel::ui::workload_settings& settings) override;
    void work() override;
    void teardown() override;
    void abort() override;
    void set_error(const std::string& message) override;
    bool is_aborted() override;
    bool has_failed() override;
    void mark() override;
    std::unique_ptr<zel::ui::workload_result> result() override;

    // The content of the run, created at the end of set-up.
    virtual std::shared_ptr<dx_workload_contents> create_content(const std::wstring& data_folder,
                                                                 zel::ui::workload_result& run_result,
                                                                 zel::graphics::dx::dx_device& device,
                                                                 zel::dxgi::factory& factory,
                                                                 const std::shared_ptr<zel::dxgi::adapter>& adapter) = 0;

    // A fresh log file "WorkloadDebugLog[n].<extension>" in the folder.
    static std::unique_ptr<zel::logging::text_file_writer> open_debug_log(const std::string& folder,
                                                                         const std::string& extension);

    UINT message_id() const { return message_id_; }
    const zel::ui::workload_settings& settings() const { return settings_; }
    zel::globals& globals() { return *globals_; }
    const std::shared_ptr<zel::graphics::dx::dx_device>& device() const { return device_; }

private:
    void broadcast(WPARAM w_param, LPARAM l_param) const;
    // Runs `step`, recording what it throws in the run's status.
    template <class Step>
    void guarded(Step&& step);
    void release_content_after_failure();
    void log_failure() const;

    std::unique_ptr<zel::globals> globals_;
    std::unique_ptr<zel::dummy_profiler> profiler_;
    std::unique_ptr<zel::symbol_table> symbols_;
    zel::ui::workload_settings settings_;
    std::shared_ptr<zel::logging::log_listener> debug_log_;
    std::unique_ptr<zel::dxgi::factory> factory_;
    std::shared_ptr<zel::graphics::dx::dx_device> device_;
    std::shared_ptr<dx_workload_contents> content_;
    std::unique_ptr<zel::ui::workload_result> run_result_;
    UINT message_id_ = 0;
    std::unique_ptr<zel::generic_ui_parameter_table> ui_parameters_;
};

// Settings a run cannot start with: no frame in flight, an empty rendering
// resolution, a negative swap-chain size, a refresh rate over zero, more GPUs
// than the engine can drive. Throws any_error naming the setting.
void check_workload_settings(const zel::ui::workload_settings& settings);

}  // namespace player::ui
