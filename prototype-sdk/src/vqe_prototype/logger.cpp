#include "prototype-sdk/src/vqe_prototype/logger.hpp"

#include <atomic>
#include <map>
#include <mutex>

namespace vq_std {

namespace {

struct logger {
    std::mutex mutex;
    std::map<std::int32_t, log_callback> callbacks;
    std::int32_t next_id = 0;
};

std::atomic<logger*> hub{nullptr};

constexpr const char* level_texts[] = {"DEBUG", "INFO", "WARNING", "ERROR", "CRITICAL"};

}  // namespace

const char* log_level_text(log_level level) {
    const auto index = static_cast<std::int32_t>(level);
    return index >= 0 && index < 5 ? level_texts[index] : nullptr;
}

void create_logger() {
    if (!hub.load()) hub.store(new logger);
}

void destroy_logger() { delete hub.exchange(nullptr); }

void log(log_level level, const std::string& message) {
    logger* current = hub.load();
    if (!current) return;
    std::lock_guard lock(current->mutex);
    for (auto& [id, callback] : current->callbacks) callback(level, message);
}

std::int32_t add_log_callback(log_callback callback) {
    logger* current = hub.load();
    if (!current) return -1;
    const std::int32_t id = current->next_id++;
    current->callbacks.emplace(id, std::move(callback));
    return id;
}

void remove_log_callback(std::int32_t id) {
    if (logger* current = hub.load()) current->callbacks.erase(id);
}

}  // namespace vq_std
