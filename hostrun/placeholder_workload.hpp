#pragma once
// The workload `tolvi` runs until its Direct3D 12 workload is built: it
// takes the settings and records who ran and when, then reports that there
// is no rendering content, so the host still receives a complete result.
#include "engine/zel/ui/settings_listener.hpp"
#include "engine/zel/ui/workload.hpp"

namespace hostrun {

class placeholder_workload : public zel::ui::workload {
public:
    static constexpr const char* unavailable_message = "The Direct3D 12 workload is not part of this build.";

    explicit placeholder_workload(zel::ui::settings_listener* listener) : listener_(listener) {}

    void setup(const zel::ui::workload_settings& settings) override;
    void work() override;
    void teardown() override {}
    void abort() override { run_result_.status.code = zel::ui::status_aborted; }
    void set_error(const std::string& message) override;
    bool is_aborted() override { return run_result_.status.code == zel::ui::status_aborted; }
    bool has_failed() override { return run_result_.status.code == zel::ui::status_error; }
    void mark() override { marked = true; }
    std::unique_ptr<zel::ui::workload_result> result() override { return run_result_.copy(); }

    const zel::ui::workload_settings& settings() const { return settings_; }
    zel::ui::settings_listener* listener() const { return listener_; }

private:
    zel::ui::settings_listener* listener_;  // not owned
    zel::ui::workload_settings settings_;
    zel::ui::workload_result run_result_;
};

}  // namespace hostrun
