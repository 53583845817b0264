#include "engine_d3d11/content/d3d11_workload.hpp"

#include <exception>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/logging/debug_log.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/logging/text_formatter_base.hpp"
#include "engine/zel/special_folder.hpp"
#include "engine_d3d11/content/focus_lost.hpp"
#include "engine_d3d11/content/setting_readers.hpp"
#include "engine_d3d11/content/user_abort.hpp"
#include "engine_d3d11/core/keep_awake_scope.hpp"
#include "engine_d3d11/d3d11/perf_markers.hpp"
#include "engine_d3d11/dxgi/dxgi_errors.hpp"
#include "platform/win32/win32_window.hpp"

namespace content {
namespace {

// Run states other programs see as lParam of the broadcast.
enum run_state { init_begins = 0, init_ends = 1, work_begins = 2, work_ends = 3 };

std::int64_t luid_of(const zel::dxgi::adapter& adapter) {
    const LUID& luid = adapter.description().AdapterLuid;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(luid.HighPart)) << 32) |
                                     luid.LowPart);
}

}  // namespace

boost::container::static_vector<D3D_FEATURE_LEVEL, 8> feature_levels_from(const std::string& highest) {
    static const struct {
        const char* name;
        D3D_FEATURE_LEVEL level;
    } ladder[] = {{"11_1", D3D_FEATURE_LEVEL_11_1}, {"11_0", D3D_FEATURE_LEVEL_11_0}, {"10_1", D3D_FEATURE_LEVEL_10_1},
                  {"10_0", D3D_FEATURE_LEVEL_10_0}, {"9_3", D3D_FEATURE_LEVEL_9_3},   {"9_2", D3D_FEATURE_LEVEL_9_2},
                  {"9_1", D3D_FEATURE_LEVEL_9_1}};
    boost::container::static_vector<D3D_FEATURE_LEVEL, 8> levels;
    bool started = false;
    for (const auto& step : ladder) {
        started = started || highest == step.name;
        if (started) levels.push_back(step.level);
    }
    if (levels.empty()) levels.push_back(D3D_FEATURE_LEVEL_9_1);
    return levels;
}

d3d11_workload::d3d11_workload(zel::symbol_table& symbols)
    : symbols_(symbols), message_id_(RegisterWindowMessageA(run_state_message_name)) {}

d3d11_workload::~d3d11_workload() { deinit(); }

void d3d11_workload::broadcast(int state) const {
    SendNotifyMessageA(HWND_BROADCAST, message_id_, static_cast<WPARAM>(static_cast<std::uint32_t>(message_parameter_)),
                       static_cast<LPARAM>(state));
}

void d3d11_workload::fail(const std::string& error) {
    record_.failed = true;
    record_.error = error;
    failed_ = true;
}

void d3d11_workload::open_debug_log() {
    const pugi::xml_node document = settings_ ? pugi::xml_node(*settings_) : pugi::xml_node();
    std::string folder = setting_text(document, setting_path("log_path"), "");
    try {
        if (folder.empty()) folder = zel::get_special_folder(CSIDL_PERSONAL, "Orbelk\\Logs");
    } catch (const std::exception& error) {
        throw zel::exceptions::any_error(std::string("Log creation failed. ") + error.what());
    }
    auto listener = std::make_shared<zel::logging::html_formatter>(zel::logging::open_debug_log(folder, "html"), 24, true);
    // A second initialisation replaces the log instead of writing two.
    if (debug_log_) zel::logging::log_registry::instance().remove_listener(debug_log_);
    debug_log_ = listener;
    zel::logging::log_registry::instance().add_listener(debug_log_);
}

void d3d11_workload::init_synchronous() {
    broadcast(init_begins);
    // Each initialisation reports its own outcome, not an earlier one's.
    failed_ = false;
    record_.failed = false;
    record_.error.clear();
    try {
        if (!settings_) settings_ = std::make_shared<pugi::xml_document>();
        const pugi::xml_node document = *settings_;
        if (setting_bool(document, setting_path("enable_debug_log"), false)) open_debug_log();
        const std::int64_t luid = setting_int64(document, setting_path("dxgi_adapter_luid"), 0);
        const bool use_warp = setting_bool(document, setting_path("use_warp"), false);
        const bool use_refrast = setting_bool(document, setting_path("use_refrast"), false);
        const bool debug_d3d = setting_bool(document, setting_path("debug_d3d"), false);
        const bool disable_pcf = setting_bool(document, setting_path("disable_pcf"), false);
        const std::int32_t gpu_count = setting_int(document, setting_path("gpu_count"), 1);
        // Markers for graphics debuggers: on when asked, otherwise left as
        // they are.
        if (setting_bool(document, setting_path("pix"), false)) zel::d3d11::perf::set_enabled(true);
        const std::string level = setting_text(document, setting_path("directx_feature_level"), "11_1");

        contents_.reset();
        device_.reset();
        factory_.reset();
        factory_ = std::make_unique<zel::dxgi::factory>();

        boost::shared_ptr<zel::dxgi::adapter> adapter;
        if (luid == 0) {
            if (factory_->adapters().empty()) throw zel::exceptions::any_error("No DXGI adapter found");
            adapter = factory_->adapters().front();
        } else {
            for (const auto& candidate : factory_->adapters())
                if (luid_of(*candidate) == luid) {
                    adapter = candidate;
                    break;
                }
            if (!adapter)
                throw zel::exceptions::any_error("No DXGI adapter with given luid found: " + std::to_string(luid));
        }

        zel::d3d11::device_creation_parameters parameters;
        parameters.adapter = &adapter;
        parameters.driver_type = use_refrast ? D3D_DRIVER_TYPE_REFERENCE
                                 : use_warp  ? D3D_DRIVER_TYPE_WARP
                                             : D3D_DRIVER_TYPE_UNKNOWN;
        parameters.feature_levels = feature_levels_from(level);
        parameters.flags = debug_d3d ? static_cast<std::uint32_t>(D3D11_CREATE_DEVICE_DEBUG) : 0u;
        parameters.log = &zel::logging::log_registry::instance();
        parameters.hardware_pcf = !disable_pcf;
        parameters.multi_gpu = gpu_count > 1;
        parameters.min_precision = -1;
        device_ = std::make_shared<zel::d3d11::device>(parameters);

        contents_ = create_contents("../../data", device_, *factory_, adapter);
    } catch (const user_abort&) {
        cancelled_ = true;
    } catch (const focus_lost& error) {
        fail(error.what());
    } catch (const zel::dxgi::create_swap_chain_status_occluded&) {
        fail("Full-screen mode is unavailable. Close all background programs.");
    } catch (const std::exception& error) {
        fail(error.what());
    } catch (...) {
        fail("Unknown exception");
    }
    if (cancelled_ || failed_) {
        contents_.reset();
        if (failed_) zel::logging::log(record_.error);
    }
    broadcast(init_ends);
}

void d3d11_workload::init() {}

void d3d11_workload::work(communication&) {
    broadcast(work_begins);
    if (!contents_) {
        zel::logging::log(
            "d3d11_workload::work(): Unable to work, because content was not succesfully initialized.");
        broadcast(work_ends);
        return;
    }
    try {
        const zel::win32::keep_awake_scope awake;
        contents_->run();
        const workload_result_record& result = contents_->result();
        record_ = result;
        cancelled_ = contents_->was_cancelled();
        failed_ = record_.failed;
    } catch (const user_abort&) {
        cancelled_ = true;
    } catch (const focus_lost&) {
        fail("window_focus_lost");
    } catch (const std::exception& error) {
        fail(error.what());
    } catch (...) {
        fail("Unknown exception");
    }
    if (record_.failed) zel::logging::log(record_.error);
    broadcast(work_ends);
}

void d3d11_workload::deinit() {
    contents_.reset();
    device_.reset();
    factory_.reset();
    if (debug_log_) {
        zel::logging::log_registry::instance().remove_listener(debug_log_);
        debug_log_.reset();
    }
}

void d3d11_workload::cancel() {
    cancelled_ = true;
    if (contents_) contents_->cancel();
}

void d3d11_workload::finish() { finish_requested_ = true; }

workload_result_record d3d11_workload::results() {
    if (contents_) return contents_->result();
    return {};
}

bool d3d11_workload::set_settings(const std::string& text) {
    settings_ = std::make_shared<pugi::xml_document>();
    try {
        const pugi::xml_parse_result parsed = settings_->load_string(text.c_str());
        // A broken document must not pass as one whose settings all default.
        if (!parsed) {
            record_.failed = true;
            record_.error = parsed.description();
            return false;
        }
        message_parameter_ = setting_int(*settings_, setting_path("window_message_id"), 0);
        return true;
    } catch (const std::exception& error) {
        record_.failed = true;
        record_.error = error.what();
    } catch (...) {
        record_.failed = true;
        record_.error = "Unknown exception";
    }
    return false;
}

std::string d3d11_workload::error_message() const {
    return record_.error.empty() ? std::string("Aborted by user") : record_.error;
}

}  // namespace content
