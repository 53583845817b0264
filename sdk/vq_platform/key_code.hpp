#pragma once
// The SDK's key codes: the keys a program can react to, numbered from 1;
// every other key has code 0 and produces no event.
#include <cstdint>

#include "platform/win32/win32.hpp"

namespace vq_platform {

enum class key_code : std::uint32_t {
    none = 0,
    // '0' to '9' are 1 to 10, 'A' to 'Z' are 11 to 36.
    digit_0 = 1,
    letter_a = 11,
    cancel = 37,
    back = 38,
    tab = 39,
    clear = 40,
    enter = 41,
    shift = 42,
    control = 43,
    alt = 44,
    pause = 45,
    caps_lock = 46,
    escape = 47,
    space = 48,
    page_up = 49,
    page_down = 50,
    end = 51,
    home = 52,
    left = 53,
    right = 54,
    up = 55,
    down = 56,
    select = 57,
    print = 58,
    execute = 59,
    snapshot = 60,
    insert = 61,
    del = 62,
    help = 63,
    sleep = 64,
    // Numeric pad 0 to 9 are 65 to 74.
    numpad_0 = 65,
    multiply = 75,
    add = 76,
    separator = 77,
    subtract = 78,
    decimal = 79,
    divide = 80,
    num_lock = 81,
    scroll_lock = 82,
    // F1 to F24 are 83 to 106.
    f1 = 83,
    period = 107,
    comma = 108,
};

// The code of a Windows virtual key; key_code::none for keys without one.
key_code key_code_from_virtual_key(UINT virtual_key);

}  // namespace vq_platform
