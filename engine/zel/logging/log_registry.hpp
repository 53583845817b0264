#pragma once
// The process-wide log: stamps each message with the local time, the
// indentation depth and its level, and hands it to every listener in the
// order they were added. One mutex serialises writes, so listeners never run
// concurrently; it is recursive, so a listener may log again.
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/zel/logging/log_listener.hpp"
#include "platform/win32/win32.hpp"

namespace zel::logging {

class log_registry {
public:
    static log_registry& instance();

    // Callers check enabled and muted first.
    void write(const level_tag* level, const std::string& message);
    void log_text(const char* message);
    void log_string(const std::string& message);
    void log_text_at(const level_tag* level, const char* message);
    void log_string_at(const level_tag* level, const std::string& message);

    void indent();
    void outdent();
    std::int32_t indentation() const { return indentation_; }

    void add_listener(std::shared_ptr<log_listener> listener);
    void remove_listener(const std::shared_ptr<log_listener>& listener);

    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    void set_enabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }
    bool is_muted(const level_tag* level) const;
    void mute(const level_tag* level);
    void unmute(const level_tag* level);

    // Whether a message at this level would be written.
    bool accepts(const level_tag* level) const { return enabled() && !is_muted(level); }

    ~log_registry();

private:
    log_registry();
    class scoped_lock;

    std::atomic<bool> enabled_{true};
    std::set<const level_tag*> muted_;
    std::atomic<bool> any_muted_{false};
    std::int32_t indentation_ = 0;
    std::vector<std::shared_ptr<log_listener>> listeners_;
    HANDLE mutex_;
};

}  // namespace zel::logging
