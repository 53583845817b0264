#include "engine/player/player_ui/dx/keep_awake_scope.hpp"

#include "platform/win32/win32.hpp"

namespace player::ui {

keep_awake_scope::~keep_awake_scope() {
    if (screen_saver_was_active) SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
    if (previous_execution_state != 0) SetThreadExecutionState(previous_execution_state);
}

}  // namespace player::ui
