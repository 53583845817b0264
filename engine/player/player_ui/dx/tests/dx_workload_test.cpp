#include <gtest/gtest.h>

#include "engine/player/player_ui/dx/dx_workload.hpp"
#include "platform/machine/machine.hpp"

namespace {

// Records what the run changed while it ran.
class probe_contents : public player::ui::dx_workload_contents {
public:
    explicit probe_contents(zel::ui::workload_result& record) : record_(record) {}
    void abort() override {}
    void run() override {
        saver_during_run = platform::win32::screen_saver_active();
        execution_state_during_run = SetThreadExecutionState(ES_CONTINUOUS);
        SetThreadExecutionState(execution_state_during_run);
        if (fail) throw std::runtime_error("run failed");
    }
    zel::ui::workload_result& result() override { return record_; }

    bool fail = false;
    bool saver_during_run = true;
    EXECUTION_STATE execution_state_during_run = 0;

private:
    zel::ui::workload_result& record_;
};

class probe_workload : public player::ui::dx_workload {
public:
    std::shared_ptr<player::ui::dx_workload_contents> create_content(
        const std::wstring&, zel::ui::workload_result& record, zel::graphics::dx::dx_device&, zel::dxgi::factory&,
        const std::shared_ptr<zel::dxgi::adapter>&) override {
        contents = std::make_shared<probe_contents>(record);
        contents->fail = fail;
        return contents;
    }
    bool fail = false;
    std::shared_ptr<probe_contents> contents;
};

zel::ui::workload_settings runnable_settings() {
    zel::ui::workload_settings s;
    s.rendering_resolution = {64, 32};
    s.max_gpu_count = 1;
    return s;
}

TEST(DxWorkload, WorkKeepsTheDisplayAwakeAndRestoresTheScreenSaverState) {
    const struct {
        bool saver_before;
        bool run_fails;
    } cases[] = {{true, false}, {false, false}, {true, true}};
    for (const auto& c : cases) {
        platform::scoped_machine machine{platform::machine_description{}};
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, c.saver_before, nullptr, 0);
        const EXECUTION_STATE before = SetThreadExecutionState(ES_CONTINUOUS);
        probe_workload w;
        w.fail = c.run_fails;
        w.setup(runnable_settings());
        ASSERT_FALSE(w.has_failed()) << w.result()->status.detailed_message;
        w.work();
        EXPECT_FALSE(w.contents->saver_during_run);
        EXPECT_EQ(w.contents->execution_state_during_run, ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
        EXPECT_EQ(platform::win32::screen_saver_active(), c.saver_before) << c.saver_before;
        EXPECT_EQ(SetThreadExecutionState(before), before);
        EXPECT_EQ(w.has_failed(), c.run_fails);
        if (c.run_fails) {
            EXPECT_EQ(w.result()->status.detailed_message, "run failed");
        }
        w.teardown();
    }
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
}

TEST(DxWorkload, SetUpRecordsTheAdapterAndRegistersTheDevice) {
    platform::scoped_machine machine{platform::machine_description{}};
    probe_workload w;
    EXPECT_GE(w.message_id(), 0xC000u);
    w.setup(runnable_settings());
    ASSERT_FALSE(w.has_failed()) << w.result()->status.detailed_message;
    const auto record = w.result();
    ASSERT_TRUE(record->device_selections[0].has_value());
    EXPECT_EQ(record->device_selections[0]->device_type, "RENDERING_ADAPTER");
    EXPECT_EQ(w.globals().get<zel::graphics::device>(), w.device().get());
    auto* slider = w.globals().get<zel::generic_ui_parameter_table>()->find<float>("hdr_slider_position");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value, 32.0f);
    w.abort();
    EXPECT_TRUE(w.is_aborted());
    w.teardown();
}

}  // namespace
