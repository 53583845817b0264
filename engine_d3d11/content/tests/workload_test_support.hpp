#pragma once
// Helpers of the workload tests: host settings documents, a captured log
// and test contents whose run a test scripts.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/zel/logging/log_registry.hpp"
#include "engine_d3d11/content/d3d11_workload_contents.hpp"

namespace content::testing {

// A host settings document with one <setting> per pair.
inline std::string settings_document(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text = "\r\n<settings>";
    for (const auto& [name, value] : values)
        text += "<setting><name>" + name + "</name><value>" + value + "</value></setting>";
    return text + "</settings>";
}

// Every message logged while it lives.
class captured_log {
public:
    captured_log() : listener_(std::make_shared<listener>()) {
        zel::logging::log_registry::instance().add_listener(listener_);
    }
    ~captured_log() { zel::logging::log_registry::instance().remove_listener(listener_); }
    captured_log(const captured_log&) = delete;
    captured_log& operator=(const captured_log&) = delete;

    const std::vector<std::string>& messages() const { return listener_->messages; }
    bool contains(const std::string& message) const {
        for (const auto& m : messages())
            if (m == message) return true;
        return false;
    }

private:
    struct listener : zel::logging::log_listener {
        void on_record(const zel::logging::log_record& record) override { messages.push_back(record.message); }
        std::vector<std::string> messages;
    };
    std::shared_ptr<listener> listener_;
};

// Contents whose run does what the test says.
class scripted_contents : public d3d11_workload_contents {
public:
    void cancel() override { ++cancels; }
    bool was_cancelled() const override { return cancelled; }
    void run() override {
        ++runs;
        if (on_run) on_run(*this);
    }
    const workload_result_record& result() const override { return record; }

    std::function<void(scripted_contents&)> on_run;
    workload_result_record record;
    bool cancelled = false;
    int runs = 0;
    int cancels = 0;
};

}  // namespace content::testing
