#pragma once
// Keeps the display awake while a test runs: switches the screen saver off
// and asks for display and system, and puts both back when the scope ends,
// also when an exception leaves it.
#include <cstdint>

namespace zel::win32::inline d3d11 {

class keep_awake_scope {
public:
    keep_awake_scope();
    ~keep_awake_scope();
    keep_awake_scope(const keep_awake_scope&) = delete;
    keep_awake_scope& operator=(const keep_awake_scope&) = delete;

private:
    bool m_screen_saver_switched_off = false;
    std::uint32_t m_previous_execution_state = 0;  // 0: nothing to restore
};

}  // namespace zel::win32::inline d3d11
