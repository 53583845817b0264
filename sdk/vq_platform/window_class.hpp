#pragma once
// The window class of the SDK's program window: the module instance and the
// class name. The program registers it once before creating its window;
// ending it unregisters the class.
#include <string>

#include "platform/win32/win32.hpp"

namespace vq_platform {

class window_class {
public:
    window_class(HINSTANCE instance, std::wstring name = L"VQ_GFX_APP_WINDOW_CLASS");
    window_class(const window_class&) = delete;
    window_class& operator=(const window_class&) = delete;
    ~window_class();

    // Registers the class with the SDK's window procedure, redrawing on
    // every resize, the arrow cursor and a black background. Throws
    // std::runtime_error "RegisterClassEx" when the system refuses.
    void register_class();

    HINSTANCE instance() const { return instance_; }
    const std::wstring& name() const { return name_; }

private:
    HINSTANCE instance_;
    std::wstring name_;
};

}  // namespace vq_platform
