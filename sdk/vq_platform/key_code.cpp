#include "sdk/vq_platform/key_code.hpp"

namespace vq_platform {
namespace {

key_code code(std::uint32_t value) { return static_cast<key_code>(value); }

// A key of a contiguous block of virtual keys whose codes are contiguous too.
bool in_block(UINT key, UINT first, UINT last) { return key >= first && key <= last; }

}  // namespace

key_code key_code_from_virtual_key(UINT key) {
    if (in_block(key, '0', '9')) return code(1 + (key - '0'));
    if (in_block(key, 'A', 'Z')) return code(11 + (key - 'A'));
    if (in_block(key, VK_NUMPAD0, VK_NUMPAD9)) return code(65 + (key - VK_NUMPAD0));
    if (in_block(key, VK_MULTIPLY, VK_DIVIDE)) return code(75 + (key - VK_MULTIPLY));
    if (in_block(key, VK_F1, VK_F24)) return code(83 + (key - VK_F1));
    if (in_block(key, VK_SELECT, VK_HELP)) return code(57 + (key - VK_SELECT));
    if (in_block(key, VK_SHIFT, VK_CAPITAL)) return code(42 + (key - VK_SHIFT));
    if (in_block(key, VK_SPACE, VK_HOME)) return code(48 + (key - VK_SPACE));
    switch (key) {
        case VK_CANCEL: return key_code::cancel;
        case VK_BACK: return key_code::back;
        case VK_TAB: return key_code::tab;
        case VK_CLEAR: return key_code::clear;
        case VK_RETURN: return key_code::enter;
        case VK_ESCAPE: return key_code::escape;
        // The arrows are numbered left, right, up, down.
        case VK_LEFT: return key_code::left;
        case VK_UP: return key_code::up;
        case VK_RIGHT: return key_code::right;
        case VK_DOWN: return key_code::down;
        case VK_SLEEP: return key_code::sleep;
        case VK_NUMLOCK: return key_code::num_lock;
        case VK_SCROLL: return key_code::scroll_lock;
        case VK_OEM_PERIOD: return key_code::period;
        case VK_OEM_COMMA: return key_code::comma;
        default: return key_code::none;
    }
}

}  // namespace vq_platform
