#include "platform/machine/faults.hpp"

#include <atomic>
#include <map>
#include <mutex>

namespace platform {
namespace {

struct pending_fault {
    std::int64_t result;
    int remaining;  // < 0: unlimited
    int pass;       // calls that still succeed before the first failure
};

struct fault_table {
    std::mutex lock;
    std::map<std::string, pending_fault, std::less<>> faults;
    // Lets the common case (no fault anywhere) skip the lock.
    std::atomic<bool> any{false};
};

fault_table& table() {
    static fault_table instance;
    return instance;
}

}  // namespace

void inject_fault(std::string call, std::int64_t result, int count, int after) {
    auto& t = table();
    std::lock_guard guard(t.lock);
    t.faults[std::move(call)] = pending_fault{result, count, after};
    t.any.store(true, std::memory_order_release);
}

std::optional<std::int64_t> take_fault(std::string_view call) {
    auto& t = table();
    if (!t.any.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard guard(t.lock);
    auto it = t.faults.find(call);
    if (it == t.faults.end()) return std::nullopt;
    if (it->second.pass > 0) {
        --it->second.pass;
        return std::nullopt;
    }
    const std::int64_t result = it->second.result;
    if (it->second.remaining > 0 && --it->second.remaining == 0) t.faults.erase(it);
    if (t.faults.empty()) t.any.store(false, std::memory_order_release);
    return result;
}

void clear_faults() {
    auto& t = table();
    std::lock_guard guard(t.lock);
    t.faults.clear();
    t.any.store(false, std::memory_order_release);
}

}  // namespace platform
