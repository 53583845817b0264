// Window classes, keyed by name and instance, and the system cursors.
#include <cstring>

#include "platform/win32/window_system.hpp"

namespace {

using platform::win32::class_record;
using platform::win32::window_system;

// The class a name (text or atom) and instance refer to; 0 when none.
ATOM find_class(window_system& s, LPCSTR name, HINSTANCE instance) {
    if (!name) return 0;
    if (IS_INTRESOURCE(name)) {
        const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
        auto it = s.classes.find(atom);
        return it != s.classes.end() && it->second.instance == instance ? atom : 0;
    }
    for (const auto& [atom, c] : s.classes)
        if (c.name == name && c.instance == instance) return atom;
    return 0;
}

// True (with the last error set) when the call fails: by an injected
// fault, else when `failing` holds, with `error`.
bool fail(const char* call, DWORD error, bool failing) {
    if (platform::win32::faulted(call)) return true;
    if (failing) SetLastError(error);
    return failing;
}

}  // namespace

namespace platform::win32 {

// Also used by window creation, which takes any instance for an atom.
ATOM class_for_creation(window_system& s, LPCSTR name, HINSTANCE instance) {
    if (ATOM atom = find_class(s, name, instance)) return atom;
    if (name && IS_INTRESOURCE(name)) {
        const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
        return s.classes.count(atom) ? atom : 0;
    }
    return 0;
}

}  // namespace platform::win32

namespace {

// Registration shared by the narrow and the wide call; `call` names the
// fault it takes.
ATOM register_class(const char* call, const WNDCLASSEXA* wc, bool valid) {
    if (fail(call, ERROR_INVALID_PARAMETER, !valid || !wc->lpszClassName || !wc->lpfnWndProc)) return 0;
    auto& s = platform::win32::windows();
    std::lock_guard guard(s.lock);
    if (IS_INTRESOURCE(wc->lpszClassName) || find_class(s, wc->lpszClassName, wc->hInstance)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    const ATOM atom = s.next_atom++;
    s.classes[atom] = class_record{wc->lpszClassName, wc->style, wc->lpfnWndProc, wc->hInstance,
                                   wc->hIcon,         wc->hCursor, wc->hbrBackground, 0};
    return atom;
}

BOOL unregister_class(const char* call, LPCSTR class_name, HINSTANCE instance) {
    auto& s = platform::win32::windows();
    std::lock_guard guard(s.lock);
    const ATOM atom = find_class(s, class_name, instance);
    if (fail(call, ERROR_CLASS_DOES_NOT_EXIST, atom == 0)) return FALSE;
    if (s.classes[atom].windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    s.classes.erase(atom);
    return TRUE;
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    return register_class("RegisterClassExA", wc, wc && wc->cbSize == sizeof(WNDCLASSEXA));
}

BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE instance) {
    return unregister_class("UnregisterClassA", class_name, instance);
}

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    if (!wc) return register_class("RegisterClassExW", nullptr, false);
    std::string name;
    const LPCSTR class_name = platform::win32::narrow_class_name(wc->lpszClassName, name);
    WNDCLASSEXA narrow{sizeof(WNDCLASSEXA), wc->style,   wc->lpfnWndProc,   wc->cbClsExtra,
                       wc->cbWndExtra,      wc->hInstance, wc->hIcon,        wc->hCursor,
                       wc->hbrBackground,   nullptr,     class_name,
                       wc->hIconSm};
    return register_class("RegisterClassExW", &narrow, wc->cbSize == sizeof(WNDCLASSEXW));
}

BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE instance) {
    std::string name;
    return unregister_class("UnregisterClassW", platform::win32::narrow_class_name(class_name, name), instance);
}

HGDIOBJ GetStockObject(int index) {
    // Stock objects are numbered 0 to 19 (9 is not used).
    if (index < 0 || index > 19 || index == 9) return nullptr;
    return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x40000 + index));
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR class_name, WNDCLASSEXA* wc) {
    auto& s = platform::win32::windows();
    std::lock_guard guard(s.lock);
    const ATOM atom = find_class(s, class_name, instance);
    if (fail("GetClassInfoExA", ERROR_CLASS_DOES_NOT_EXIST, atom == 0 || !wc)) return FALSE;
    const class_record& c = s.classes[atom];
    // The name pointer stays the caller's, as on the platform.
    wc->style = c.style;
    wc->lpfnWndProc = c.procedure;
    wc->cbClsExtra = 0;
    wc->cbWndExtra = 0;
    wc->hInstance = c.instance;
    wc->hIcon = c.icon;
    wc->hCursor = c.cursor;
    wc->hbrBackground = c.background;
    wc->lpszMenuName = nullptr;
    wc->lpszClassName = class_name;
    wc->hIconSm = nullptr;
    return atom;
}

int GetClassNameA(HWND window, LPSTR name, int size) {
    auto& s = platform::win32::windows();
    std::lock_guard guard(s.lock);
    const auto* w = platform::win32::find_window(s, window);
    if (fail("GetClassNameA", ERROR_INVALID_WINDOW_HANDLE, !w || !name || size <= 0)) return 0;
    const std::string& text = s.classes[w->atom].name;
    const auto n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(name, text.data(), n);
    name[n] = 0;
    return static_cast<int>(n);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // System cursors are numbered 32512 (IDC_ARROW) to 32651.
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (fail("LoadCursorA", ERROR_RESOURCE_NAME_NOT_FOUND, instance != nullptr || id < 32512 || id > 32651))
        return nullptr;
    return reinterpret_cast<HCURSOR>(0x30000 + id);
}
