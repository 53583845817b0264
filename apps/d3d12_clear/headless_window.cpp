#include "apps/d3d12_clear/headless_window.hpp"

#include "engine/zel/exceptions/any_error.hpp"

namespace d3d12_clear {

headless_window::headless_window(std::uint32_t width, std::uint32_t height) {
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = DefWindowProcA;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "d3d12_clear_window";
    // A second window finds the class registered already.
    RegisterClassExA(&c);
    handle = CreateWindowExA(0, "d3d12_clear_window", "d3d12_clear", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                             static_cast<int>(width), static_cast<int>(height), nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    if (!handle) throw zel::exceptions::any_error("The window could not be created.");
}

headless_window::~headless_window() { DestroyWindow(handle); }

}  // namespace d3d12_clear
