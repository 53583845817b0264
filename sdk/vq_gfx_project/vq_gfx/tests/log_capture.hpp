#pragma once
// Collects what the SDK logs during one test.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sdk/vq_std/log.hpp"

namespace vq_gfx::testing {

class log_capture {
public:
    log_capture() {
        vq_std::set_log_callback([this](int level, const std::string& text) {
            const std::lock_guard lock(mutex_);
            lines_.emplace_back(level, text);
        });
    }
    ~log_capture() { vq_std::set_log_callback({}); }
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;

    std::vector<std::pair<int, std::string>> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::string>> lines_;
};

}  // namespace vq_gfx::testing
