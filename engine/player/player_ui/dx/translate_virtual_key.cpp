#include "engine/player/player_ui/dx/translate_virtual_key.hpp"

#include <array>

namespace player::ui {
namespace {

// Keys numbered one after the other from a first code.
struct key_run {
    UINT first_virtual_key;
    UINT last_virtual_key;
    std::int32_t first_code;
};

constexpr key_run runs[] = {
    {'0', '9', 1},
    {'A', 'Z', 11},
    {VK_NUMPAD0, VK_NUMPAD9, 65},
    {VK_MULTIPLY, VK_DIVIDE, 75},
    {VK_F1, VK_F24, 83},
};

// Keys whose codes follow the listed order rather than virtual-key order.
struct key_list {
    std::int32_t first_code;
    std::array<UINT, 16> virtual_keys;
    std::size_t count;
};

constexpr key_list lists[] = {
    {37,
     {VK_CANCEL, VK_BACK, VK_TAB, VK_CLEAR, VK_RETURN, VK_SHIFT, VK_CONTROL, VK_MENU, VK_PAUSE, VK_CAPITAL,
      VK_ESCAPE, VK_SPACE, VK_PRIOR, VK_NEXT, VK_END, VK_HOME},
     16},
    {53, {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}, 4},
    {57, {VK_SELECT, VK_PRINT, VK_EXECUTE, VK_SNAPSHOT, VK_INSERT, VK_DELETE, VK_HELP, VK_SLEEP}, 8},
    {81, {VK_NUMLOCK, VK_SCROLL}, 2},
    {107, {VK_OEM_PERIOD, VK_OEM_COMMA}, 2},
};

}  // namespace

zel::ui::key_code translate_virtual_key(UINT virtual_key) {
    for (const auto& r : runs)
        if (virtual_key >= r.first_virtual_key && virtual_key <= r.last_virtual_key)
            return static_cast<zel::ui::key_code>(r.first_code +
                                                  static_cast<std::int32_t>(virtual_key - r.first_virtual_key));
    for (const auto& l : lists)
        for (std::size_t i = 0; i < l.count; ++i)
            if (l.virtual_keys[i] == virtual_key)
                return static_cast<zel::ui::key_code>(l.first_code + static_cast<std::int32_t>(i));
    return zel::ui::key_code::none;
}

}  // namespace player::ui
