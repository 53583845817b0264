#pragma once
// What every Direct3D 11 test shares as a workload: the host's settings,
// the run state broadcast to other programs, the debug log, the DXGI
// factory, adapter and device, and the outcome of the test contents that a
// subclass makes once the device exists.
#include <cstdint>
#include <memory>
#include <string>

#include <boost/container/static_vector.hpp>
#include <boost/shared_ptr.hpp>
#include <pugixml.hpp>

#include "engine/zel/logging/log_listener.hpp"
#include "engine_d3d11/content/d3d11_workload_contents.hpp"
#include "engine_d3d11/content/workload.hpp"
#include "engine_d3d11/core/symbol_table.hpp"
#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/dxgi/factory.hpp"

namespace content {

// The name of the message other programs learn a run's state from.
inline constexpr const char* run_state_message_name = "OrbelkW8Message";

// The levels a device is asked for: from the named level ("11_1" … "9_2")
// down to 9_1; any other text asks for 9_1 only.
boost::container::static_vector<D3D_FEATURE_LEVEL, 8> feature_levels_from(const std::string& highest);

class d3d11_workload : public workload {
public:
    explicit d3d11_workload(zel::symbol_table& symbols);
    ~d3d11_workload() override;

    void init_synchronous() override;
    void init() override;
    void work(communication& link) override;
    void deinit() override;
    void cancel() override;
    void finish() override;
    workload_result_record results() override;
    bool set_settings(const std::string& text) override;
    bool has_failed() const override { return failed_; }
    bool is_cancelled() const override { return cancelled_; }
    // The error text; "Aborted by user" while there is none.
    std::string error_message() const override;

    // Makes the test once the device exists. Exceptions are the caller's to
    // record.
    virtual std::shared_ptr<d3d11_workload_contents> create_contents(
        const std::string& data_folder, const std::shared_ptr<zel::d3d11::device>& device,
        zel::dxgi::factory& factory, const boost::shared_ptr<zel::dxgi::adapter>& adapter) = 0;

    bool finish_requested() const { return finish_requested_; }
    UINT message_id() const { return message_id_; }
    const std::shared_ptr<pugi::xml_document>& settings() const { return settings_; }
    zel::symbol_table& symbols() const { return symbols_; }
    const std::shared_ptr<zel::d3d11::device>& device() const { return device_; }
    const std::shared_ptr<d3d11_workload_contents>& contents() const { return contents_; }

private:
    void broadcast(int state) const;
    void open_debug_log();
    void fail(const std::string& error);

    zel::symbol_table& symbols_;
    bool cancelled_ = false;
    bool failed_ = false;
    bool finish_requested_ = false;
    std::shared_ptr<pugi::xml_document> settings_;
    std::shared_ptr<zel::logging::log_listener> debug_log_;
    std::unique_ptr<zel::dxgi::factory> factory_;
    std::shared_ptr<zel::d3d11::device> device_;
    std::shared_ptr<d3d11_workload_contents> contents_;
    workload_result_record record_;
    UINT message_id_ = 0;
    std::int32_t message_parameter_ = 0;
};

}  // namespace content
