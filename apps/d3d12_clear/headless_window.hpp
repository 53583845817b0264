#pragma once
// A visible top-level window of a given size for presenting into, destroyed
// with the object.
#include <cstdint>

#include "platform/win32/win32.hpp"

namespace d3d12_clear {

class headless_window {
public:
    // Throws zel::exceptions::any_error when the window cannot be made.
    headless_window(std::uint32_t width, std::uint32_t height);
    ~headless_window();
    headless_window(const headless_window&) = delete;
    headless_window& operator=(const headless_window&) = delete;

    HWND handle = nullptr;
};

}  // namespace d3d12_clear
