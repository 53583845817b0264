// The run-level virtual clock: one switch for every clock the stand-ins
// hand out, so a whole program run repeats to the frame.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/win32/win32.hpp"

namespace {

struct virtual_clock_state {
    std::atomic<bool> running{false};
    std::atomic<std::int64_t> now_ns{0};
    std::atomic<std::int64_t> step_ns{0};
};

virtual_clock_state& clock_state() {
    static virtual_clock_state state;
    return state;
}

constexpr std::int64_t ns_per_ms = 1000000;

std::int64_t whole_number(const std::string& text, const std::string& source) {
    std::size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || value < 0)
        throw std::runtime_error("virtual clock " + source + ": \"" + text + "\" is not a whole number of ms");
    return value;
}

// Read once, on the first clock call. A malformed request is reported on
// the standard error and leaves the clock off rather than starting it at a
// made-up time.
void read_control() {
    try {
        std::optional<platform::win32::virtual_clock_settings> settings;
        if (const char* value = std::getenv("PLATFORM_VIRTUAL_CLOCK"); value && *value) {
            settings = platform::win32::read_virtual_clock_settings(value, false, "PLATFORM_VIRTUAL_CLOCK");
        } else if (const char* path = std::getenv("PLATFORM_INPUT"); path && *path) {
            std::ifstream file(path, std::ios::binary);
            const std::string text(std::istreambuf_iterator<char>(file), {});
            if (file) settings = platform::win32::read_virtual_clock_settings(text, true, path);
        }
        if (settings) platform::win32::start_virtual_clock(settings->start_ns, settings->frame_step_ns);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
}

}  // namespace

namespace platform::win32 {

std::optional<virtual_clock_settings> read_virtual_clock_settings(const std::string& text, bool json_document,
                                                                  const std::string& source) {
    virtual_clock_settings settings;
    if (!json_document) {
        const auto comma = text.find(',');
        settings.start_ns = whole_number(text.substr(0, comma), source) * ns_per_ms;
        if (comma != std::string::npos) settings.frame_step_ns = whole_number(text.substr(comma + 1), source) * ns_per_ms;
        return settings;
    }
    try {
        const auto document = nlohmann::json::parse(text);
        const auto it = document.find("virtual_clock");
        if (it == document.end()) return std::nullopt;
        const std::int64_t start = it->at("start_ms").get<std::int64_t>();
        const std::int64_t step = it->value("frame_step_ms", std::int64_t{16});
        if (start < 0 || step < 0) throw std::runtime_error("negative time");
        settings.start_ns = start * ns_per_ms;
        settings.frame_step_ns = step * ns_per_ms;
    } catch (const std::exception& e) {
        throw std::runtime_error("virtual clock " + source + ": " + e.what());
    }
    return settings;
}

void start_virtual_clock(std::int64_t start_ns, std::int64_t frame_step_ns) {
    auto& s = clock_state();
    s.now_ns.store(start_ns);
    s.step_ns.store(frame_step_ns);
    s.running.store(true);
}

void stop_virtual_clock() { clock_state().running.store(false); }

bool virtual_clock_running() {
    static std::once_flag control_read;
    std::call_once(control_read, read_control);
    return clock_state().running.load();
}

std::int64_t virtual_clock_now_ns() { return clock_state().now_ns.load(); }

void advance_virtual_clock(std::int64_t ns) {
    if (virtual_clock_running()) clock_state().now_ns.fetch_add(ns);
}

void advance_virtual_clock_frame() {
    if (virtual_clock_running()) clock_state().now_ns.fetch_add(clock_state().step_ns.load());
}

}  // namespace platform::win32
