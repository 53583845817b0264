#pragma once
// Collects what the SDK logs through its callback during one test and puts
// the previous callback back afterwards.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sdk_mesh/vq_gfx_project/vq_gfx/log_callback.hpp"

namespace vq_gfx::mesh::testing {

class log_capture {
public:
    log_capture() : previous_(log_callback) {
        log_callback = [this](vq_std::log_level level, const std::string& text) {
            const std::lock_guard lock(mutex_);
            lines_.emplace_back(level, text);
        };
    }
    ~log_capture() { log_callback = previous_; }
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;

    std::vector<std::pair<vq_std::log_level, std::string>> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    bool has(vq_std::log_level level, const std::string& text) const {
        for (const auto& [l, t] : lines())
            if (l == level && t == text) return true;
        return false;
    }

private:
    log_function previous_;
    mutable std::mutex mutex_;
    std::vector<std::pair<vq_std::log_level, std::string>> lines_;
};

}  // namespace vq_gfx::mesh::testing
