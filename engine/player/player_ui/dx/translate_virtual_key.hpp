#pragma once
#include "engine/zel/ui/key_code.hpp"
#include "platform/win32/win32.hpp"

namespace player::ui {

// The engine's key for a virtual key; key_code::none when it has none.
zel::ui::key_code translate_virtual_key(UINT virtual_key);

}  // namespace player::ui
