#pragma once
// Records every log message written while it lives.
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/logging/log_registry.hpp"

namespace zel::testing {

class log_capture {
public:
    log_capture() : listener_(std::make_shared<listener>()) {
        logging::log_registry::instance().add_listener(listener_);
    }
    ~log_capture() { logging::log_registry::instance().remove_listener(listener_); }
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;

    const std::vector<logging::log_record>& records() const { return listener_->records; }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& r : records()) out.push_back(r.message);
        return out;
    }

    std::vector<std::string> messages_at(const logging::level_tag* level) const {
        std::vector<std::string> out;
        for (const auto& r : records())
            if (r.level == level) out.push_back(r.message);
        return out;
    }

private:
    struct listener : logging::log_listener {
        void on_record(const logging::log_record& r) override { records.push_back(r); }
        std::vector<logging::log_record> records;
    };
    std::shared_ptr<listener> listener_;
};

}  // namespace zel::testing
