#pragma once
// Every call made on the stand-in is recorded; calls that return an HRESULT
// can be made to fail on demand.
#include <optional>
#include <string_view>

#include "platform/win32/win32.hpp"

namespace platform::xaudio2 {

// Records the call and returns the failure injected for it, if any.
std::optional<HRESULT> enter_call(std::string_view name);
// Records a call that cannot fail (it returns nothing to fail with).
void record_call(std::string_view name);

}  // namespace platform::xaudio2
