#include "engine/player/player_ui/dx/dx_workload.hpp"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "engine/player/player_ui/dx/keep_awake_scope.hpp"
#include "engine/zel/dx/dx_device_setup.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/afr_state.hpp"
#include "engine/zel/logging/debug_log.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/logging/text_formatter_base.hpp"
#include "engine/zel/logging/text_writer.hpp"
#include "engine/zel/special_folder.hpp"

namespace player::ui {

void check_workload_settings(const zel::ui::workload_settings& settings) {
    using zel::exceptions::any_error;
    // Each of these would later divide by zero or index past a per-GPU table.
    if (settings.max_frames_in_flight < 1)
        throw any_error("max_frames_in_flight must be at least 1, not " +
                        std::to_string(settings.max_frames_in_flight) + ".");
    if (settings.rendering_resolution[0] < 1 || settings.rendering_resolution[1] < 1)
        throw any_error("rendering_resolution must be at least 1x1, not " +
                        std::to_string(settings.rendering_resolution[0]) + "x" +
                        std::to_string(settings.rendering_resolution[1]) + ".");
    // 0, 0 asks for the monitor's own size and rate; anything else must be
    // a size and a rate the swap chain can be made with (a rate is divided
    // by its denominator, a size becomes unsigned).
    const auto& size = settings.swapchain_resolution;
    if (size[0] < 0 || size[1] < 0)
        throw any_error("swapchain_resolution must not be negative, not " + std::to_string(size[0]) + "x" +
                        std::to_string(size[1]) + ".");
    const auto& rate = settings.refresh_rate;
    if (rate[0] < 0 || rate[1] < 0 || (rate[1] == 0 && rate[0] != 0))
        throw any_error("refresh_rate must be 0/0 (the monitor's rate) or a rate with a positive denominator, not " +
                        std::to_string(rate[0]) + "/" + std::to_string(rate[1]) + ".");
    if (settings.max_gpu_count < 1 || settings.max_gpu_count > zel::graphics::afr_state::max_node_count)
        throw any_error("max_gpu_count must be from 1 to " + std::to_string(zel::graphics::afr_state::max_node_count) +
                        ", not " + std::to_string(settings.max_gpu_count) + ".");
}

dx_workload::dx_workload()
    : globals_(std::make_unique<zel::globals>()),
      profiler_(std::make_unique<zel::dummy_profiler>()),
      symbols_(std::make_unique<zel::symbol_table>()),
      run_result_(std::make_unique<zel::ui::workload_result>()),
      message_id_(RegisterWindowMessageA(message_name)),
      ui_parameters_(std::make_unique<zel::generic_ui_parameter_table>()) {
    globals_->add<zel::symbol_table>(symbols_.get());
    globals_->add<zel::profiler>(profiler_.get());
}

dx_workload::~dx_workload() {
    content_.reset();
    device_.reset();
    factory_.reset();
    if (debug_log_) zel::logging::log_registry::instance().remove_listener(debug_log_);
}

void dx_workload::broadcast(WPARAM w_param, LPARAM l_param) const {
    SendNotifyMessageA(HWND_BROADCAST, message_id_, w_param, l_param);
}

template <class Step>
void dx_workload::guarded(Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        set_error(e.what());
    } catch (...) {
        set_error("Unknown exception");
    }
}

void dx_workload::setup(const zel::ui::workload_settings& settings) {
    // The id the workload held before these settings: 0 on a first set-up.
    broadcast(settings_.window_message_id, 0);
    guarded([&] {
        settings_ = settings;
        run_result_->workload_name = settings.workload_name;
        run_result_->workload_version.clear();
        run_result_->start_time = boost::posix_time::microsec_clock::universal_time();
        run_result_->local_start_time = boost::posix_time::microsec_clock::local_time();
        check_workload_settings(settings_);

        if (settings_.enable_debug_logging) {
            const std::string default_folder =
                zel::get_special_folder(CSIDL_PERSONAL, zel::logging::debug_log_sub_folder);
            const std::string folder = settings_.debug_log_path.empty() ? default_folder : settings_.debug_log_path;
            auto html = std::make_shared<zel::logging::html_formatter>(open_debug_log(folder, "html"), 24, true);
            if (debug_log_) zel::logging::log_registry::instance().remove_listener(debug_log_);
            debug_log_ = html;
            zel::logging::log_registry::instance().add_listener(debug_log_);
            zel::logging::log_registry::instance().add_listener(std::make_shared<zel::logging::raw_text_formatter>(
                std::make_unique<zel::logging::stdout_writer>(), 4, true));
        }

        factory_ = std::make_unique<zel::dxgi::factory>();
        const std::shared_ptr<zel::dxgi::adapter> adapter =
            zel::graphics::dx::choose_rendering_adapter(factory_->adapters(), factory_->warp_adapter(),
                                                        settings_.dxgi_adapter_luid,
                                                        settings_.use_reference_rasterizer);
        zel::ui::device_selection selection;
        selection.device_id = static_cast<std::uint64_t>(zel::graphics::dx::adapter_luid(*adapter));
        selection.device_type = "RENDERING_ADAPTER";
        selection.device_name = adapter->name();
        run_result_->device_selections[zel::ui::workload_result::rendering_adapter] = selection;

        const std::string shader_dump_folder =
            settings_.enable_debug_logging ? zel::get_special_folder(CSIDL_PERSONAL, "Orbelk\\Shaders") : std::string();
        device_ = std::make_shared<zel::graphics::dx::dx_device>(
            *globals_, zel::graphics::dx::device_creation_parameters(settings_, *adapter,
                                                                     &zel::logging::log_registry::instance(),
                                                                     shader_dump_folder));
        globals_->add<zel::graphics::dx::dx_device>(device_.get());
        globals_->add<zel::graphics::device>(device_.get());
        globals_->add<zel::generic_ui_parameter_table>(ui_parameters_.get());
        ui_parameters_->add<float>("hdr_slider_position",
                                   static_cast<float>(settings_.rendering_resolution[0]) * 0.5f);

        content_ = create_content(zel::from_utf8(settings_.data_folder), *run_result_, *device_, *factory_, adapter);
    });
    release_content_after_failure();
    log_failure();
    broadcast(settings_.window_message_id, 1);
}

void dx_workload::release_content_after_failure() {
    while (run_result_->status.code != zel::ui::status_success && content_) {
        auto content = std::move(content_);
        guarded([&] { content.reset(); });
    }
}

void dx_workload::log_failure() const {
    if (run_result_->status.code == zel::ui::status_error) zel::logging::log(run_result_->status.detailed_message);
}

void dx_workload::work() {
    broadcast(settings_.window_message_id, 2);
    if (!content_) {
        zel::logging::log("dx_workload::work(): Unable to work, because content was not succesfully initialized.");
    } else {
        guarded([&] {
            keep_awake_scope awake;
            BOOL active = FALSE;
            if (SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0) && active)
                awake.screen_saver_was_active =
                    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0) != FALSE;
            awake.previous_execution_state =
                SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
            content_->run();
        });
    }
    log_failure();
    broadcast(settings_.window_message_id, 3);
}

void dx_workload::teardown() {
    content_.reset();
    device_.reset();
    factory_.reset();
    if (debug_log_) {
        zel::logging::log_registry::instance().remove_listener(debug_log_);
        debug_log_.reset();
    }
}

void dx_workload::abort() {
    run_result_->status.code = zel::ui::status_aborted;
    if (content_) content_->abort();
}

void dx_workload::set_error(const std::string& message) {
    run_result_->status.code = zel::ui::status_error;
    run_result_->status.detailed_message = message;
}

bool dx_workload::is_aborted() { return run_result_->status.code == zel::ui::status_aborted; }
bool dx_workload::has_failed() { return run_result_->status.code == zel::ui::status_error; }
void dx_workload::mark() { marked = true; }

std::unique_ptr<zel::ui::workload_result> dx_workload::result() {
    return content_ ? content_->result().copy() : run_result_->copy();
}

std::unique_ptr<zel::logging::text_file_writer> dx_workload::open_debug_log(const std::string& folder,
                                                                           const std::string& extension) {
    return zel::logging::open_debug_log(boost::filesystem::path(folder), extension);
}

}  // namespace player::ui
