#include "sdk/vq_std/log.hpp"

#include <cstdio>
#include <mutex>

namespace vq_std {

namespace {

std::mutex& callback_mutex() {
    static std::mutex mutex;
    return mutex;
}

log_callback& installed_callback() {
    static log_callback callback;
    return callback;
}

}  // namespace

void set_log_callback(log_callback callback) {
    const std::lock_guard lock(callback_mutex());
    installed_callback() = std::move(callback);
}

void log_message(std::int32_t level, const std::string& text) {
    log_callback callback;
    {
        const std::lock_guard lock(callback_mutex());
        callback = installed_callback();
    }
    if (callback) {
        callback(level, text);
        return;
    }
    std::fprintf(stderr, "[%d] %s\n", static_cast<int>(level), text.c_str());
}

}  // namespace vq_std
