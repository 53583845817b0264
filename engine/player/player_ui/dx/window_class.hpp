#pragma once
// The registered window class of the native windows, one per icon, shared
// by every window created with that icon and unregistered with the last.
#include <memory>

#include "platform/win32/win32.hpp"

namespace player::ui {

class window_class {
public:
    window_class(HINSTANCE module, ATOM atom) : module_(module), atom_(atom) {}
    ~window_class();
    window_class(const window_class&) = delete;
    window_class& operator=(const window_class&) = delete;

    // The live class of the icon, else a newly registered one. Throws
    // zel::win32_error "RegisterClassEx".
    static std::shared_ptr<window_class> acquire(HICON icon);
    // Drops the registry entries of classes that are gone.
    static void remove_expired();

    ATOM atom() const { return atom_; }
    HINSTANCE module() const { return module_; }

private:
    HINSTANCE module_;
    ATOM atom_;
};

}  // namespace player::ui
