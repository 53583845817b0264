#include "hostrun/tolvi_workload.hpp"

namespace hostrun {

namespace {

// Stands where the timeline test will: it writes into the workload's own
// record, as the test does.
class missing_timeline_test : public player::ui::dx_workload_contents {
public:
    explicit missing_timeline_test(zel::ui::workload_result& record) : record_(record) {}
    void abort() override { record_.status.code = zel::ui::status_aborted; }
    void run() override {
        record_.status.code = zel::ui::status_error;
        record_.status.detailed_message = tolvi_workload::missing_test_message;
    }
    zel::ui::workload_result& result() override { return record_; }

private:
    zel::ui::workload_result& record_;
};

}  // namespace

std::shared_ptr<player::ui::dx_workload_contents> tolvi_workload::create_content(
    const std::wstring&, zel::ui::workload_result& run_result, zel::graphics::dx::dx_device&, zel::dxgi::factory&,
    const std::shared_ptr<zel::dxgi::adapter>&) {
    if (listener_) {
        const zel::ui::workload_settings& s = settings();
        listener_->on_data_folder(s.relative_dat_folder.empty() ? "../.." : s.relative_dat_folder);
        if (!s.ux_dat_path.empty()) listener_->on_archive(s.ux_dat_path);
    }
    return std::make_shared<missing_timeline_test>(run_result);
}

}  // namespace hostrun
