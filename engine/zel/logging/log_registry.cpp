#include "engine/zel/logging/log_registry.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/win32_error.hpp"

namespace zel::logging {

// Holds the registry's mutex for a scope. A failed release leaves the log
// unusable for every thread, so it ends the process.
class log_registry::scoped_lock {
public:
    explicit scoped_lock(HANDLE mutex) : mutex_(mutex) {
        switch (WaitForSingleObjectEx(mutex_, INFINITE, FALSE)) {
            case WAIT_OBJECT_0:
            case WAIT_ABANDONED: return;
            case WAIT_FAILED: throw win32_error("WaitForSingleObjectEx", "mutex");
            case WAIT_TIMEOUT: exceptions::raise_scoped_lock_construction_failed();
            default: throw win32_error("WaitForSingleObjectEx", "mutex - unknown error");
        }
    }
    ~scoped_lock() {
        if (!ReleaseMutex(mutex_)) {
            std::fprintf(stderr, "%s\n", win32_error("ReleaseMutex").what());
            std::abort();
        }
    }
    scoped_lock(const scoped_lock&) = delete;
    scoped_lock& operator=(const scoped_lock&) = delete;

private:
    HANDLE mutex_;
};

log_registry& log_registry::instance() {
    static log_registry registry;
    return registry;
}

log_registry::log_registry() : mutex_(CreateMutexExA(nullptr, nullptr, 0, SYNCHRONIZE)) {
    if (!mutex_) throw win32_error("CreateMutexEx");
}

log_registry::~log_registry() { CloseHandle(mutex_); }

void log_registry::write(const level_tag* level, const std::string& message) {
    scoped_lock lock(mutex_);
    const __time64_t now = _time64(nullptr);
    const std::tm* local = _localtime64(&now);
    if (!local) throw std::runtime_error("could not convert calendar time to local time");
    const boost::gregorian::date day(static_cast<unsigned short>(local->tm_year + 1900),
                                     static_cast<unsigned short>(local->tm_mon + 1),
                                     static_cast<unsigned short>(local->tm_mday));
    const boost::posix_time::ptime time(
        day, boost::posix_time::seconds(local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec));

    const log_record record{message, indentation_, level, time};
    // A listener may add or remove listeners while logging; walk a copy.
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener->on_record(record);
}

void log_registry::log_text(const char* message) {
    if (accepts(nullptr)) write(nullptr, message ? message : "");
}

void log_registry::log_string(const std::string& message) {
    if (accepts(nullptr)) write(nullptr, message);
}

void log_registry::log_text_at(const level_tag* level, const char* message) {
    if (accepts(level)) write(level, message ? message : "");
}

void log_registry::log_string_at(const level_tag* level, const std::string& message) {
    if (accepts(level)) write(level, message);
}

void log_registry::indent() {
    scoped_lock lock(mutex_);
    ++indentation_;
}

void log_registry::outdent() {
    scoped_lock lock(mutex_);
    // Unpaired outdents stop at zero rather than producing negative widths.
    if (indentation_ > 0) --indentation_;
}

void log_registry::add_listener(std::shared_ptr<log_listener> listener) {
    scoped_lock lock(mutex_);
    listeners_.push_back(std::move(listener));
}

void log_registry::remove_listener(const std::shared_ptr<log_listener>& listener) {
    scoped_lock lock(mutex_);
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

bool log_registry::is_muted(const level_tag* level) const {
    if (!any_muted_.load(std::memory_order_relaxed)) return false;
    scoped_lock lock(mutex_);
    return muted_.count(level) != 0;
}

void log_registry::mute(const level_tag* level) {
    scoped_lock lock(mutex_);
    muted_.insert(level);
    any_muted_.store(true, std::memory_order_relaxed);
}

void log_registry::unmute(const level_tag* level) {
    scoped_lock lock(mutex_);
    muted_.erase(level);
    any_muted_.store(!muted_.empty(), std::memory_order_relaxed);
}

void log(const std::string& message) { log_registry::instance().log_string(message); }

void log_at(const level_tag& level, const std::string& message) {
    log_registry::instance().log_string_at(&level, message);
}

void logf(const char* format, ...) {
    auto& registry = log_registry::instance();
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    vsprintf_s(buffer, sizeof buffer, format, arguments);  // truncates
    va_end(arguments);
    if (registry.accepts(nullptr)) registry.write(nullptr, buffer);
}

scoped_indent::scoped_indent() : registry_(log_registry::instance()), owes_outdent_(false) {
    registry_.indent();
    owes_outdent_ = true;
}

scoped_indent::~scoped_indent() {
    if (!owes_outdent_) return;
    try {
        registry_.outdent();
    } catch (...) {
    }
}

}  // namespace zel::logging
