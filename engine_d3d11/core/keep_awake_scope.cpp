#include "engine_d3d11/core/keep_awake_scope.hpp"

#include "platform/win32/win32.hpp"

namespace zel::win32::inline d3d11 {

keep_awake_scope::keep_awake_scope() {
    BOOL active = FALSE;
    if (SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0) && active)
        m_screen_saver_switched_off = SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0) == 1;
    m_previous_execution_state = SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
}

keep_awake_scope::~keep_awake_scope() {
    if (m_screen_saver_switched_off) SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
    if (m_previous_execution_state != 0) SetThreadExecutionState(m_previous_execution_state);
}

}  // namespace zel::win32::inline d3d11
