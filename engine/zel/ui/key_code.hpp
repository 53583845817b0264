#pragma once
// The engine's key codes and modifier bits, independent of the platform's
// virtual keys.
#include <cstdint>

namespace zel::ui {

enum class key_code : std::int32_t {
    none = 0,
    digit_0 = 1,  // to digit_9 = 10
    a = 11,       // to z = 36
    cancel = 37,
    back,
    tab,
    clear,
    enter,
    shift,
    control,
    menu,
    pause,
    caps_lock,
    escape,  // 47
    space,   // 48
    page_up,
    page_down,
    end,
    home,  // 52
    left,
    right,
    up,
    down,  // 56
    select,
    print,
    execute,
    snapshot,
    insert,
    del,
    help,  // 63
    sleep,
    numpad_0 = 65,  // to numpad_9 = 74
    multiply = 75,
    add,
    separator,
    subtract,
    decimal,
    divide,  // 80
    num_lock,
    scroll_lock,
    f1 = 83,  // to f24 = 106
    period = 107,
    comma = 108,
};

// Bits of an input event's modifier set.
enum class modifier : std::int32_t {
    control = 1,
    shift = 2,
    alt = 4,
};

constexpr std::int32_t bit(modifier m) { return static_cast<std::int32_t>(m); }

}  // namespace zel::ui
