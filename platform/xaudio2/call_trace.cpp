#include "platform/xaudio2/call_trace.hpp"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "platform/machine/faults.hpp"
#include "platform/xaudio2/xaudio2_control.hpp"

namespace platform::xaudio2 {
namespace {

constexpr std::size_t trace_capacity = 4096;

struct trace_log {
    std::mutex lock;
    std::deque<std::string> calls;
};

trace_log& log() {
    static trace_log instance;
    return instance;
}

}  // namespace

void record_call(std::string_view name) {
    auto& l = log();
    std::lock_guard guard(l.lock);
    if (l.calls.size() == trace_capacity) l.calls.pop_front();
    l.calls.emplace_back(name);
}

std::optional<HRESULT> enter_call(std::string_view name) {
    record_call(name);
    if (auto fault = platform::take_fault(name)) return static_cast<HRESULT>(*fault);
    return std::nullopt;
}

std::vector<std::string> call_trace() {
    auto& l = log();
    std::lock_guard guard(l.lock);
    return {l.calls.begin(), l.calls.end()};
}

void clear_call_trace() {
    auto& l = log();
    std::lock_guard guard(l.lock);
    l.calls.clear();
}

std::uint64_t hash_bytes(const void* data, std::size_t size) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace platform::xaudio2
