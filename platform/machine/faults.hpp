#pragma once
// Failures on demand: a test names a platform call and the result it should
// fail with; the stand-in of that call takes the fault on its next use.
// What "result" means is the call's own failure value: an HRESULT for calls
// that return one, a wait result for waits, and the last-error code for calls
// that report failure through GetLastError.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The next `count` calls of `call` fail with `result` (count < 0: every
// call), after `after` calls that still succeed (a failure on a later GPU
// node, the third file of a list).
void inject_fault(std::string call, std::int64_t result, int count = 1, int after = 0);

// Used by the stand-ins: the result to fail with, when a fault is pending.
std::optional<std::int64_t> take_fault(std::string_view call);

void clear_faults();

// Clears the faults when a test scope ends.
class scoped_faults {
public:
    scoped_faults() = default;
    scoped_faults(const scoped_faults&) = delete;
    scoped_faults& operator=(const scoped_faults&) = delete;
    ~scoped_faults() { clear_faults(); }
};

}  // namespace platform
