#include "engine_d3d11/content/ui/native_window.hpp"

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <map>

#include "engine/zel/logging/log.hpp"

namespace content::ui {
namespace {

// Both registries are used on the window thread only.
std::map<HWND, native_window*>& handle_registry() {
    static std::map<HWND, native_window*> registry;
    return registry;
}

std::map<HICON, std::weak_ptr<zel::win32::window_class>>& class_registry() {
    static std::map<HICON, std::weak_ptr<zel::win32::window_class>> registry;
    return registry;
}

std::shared_ptr<zel::win32::window_class> class_for(HICON icon) {
    auto& registry = class_registry();
    if (auto it = registry.find(icon); it != registry.end())
        if (auto live = it->second.lock()) return live;
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const std::string name = native_window::class_name(icon);
    const zel::win32::window_class registered = zel::win32::register_window_class(
        instance, window_procedure, icon, LoadCursorA(nullptr, IDC_ARROW), name.c_str(), icon);
    // The last window sharing the class unregisters it.
    std::shared_ptr<zel::win32::window_class> shared(new zel::win32::window_class(registered),
                                                     [](zel::win32::window_class* c) {
                                                         UnregisterClassA(MAKEINTATOM(c->atom), c->instance);
                                                         delete c;
                                                     });
    registry[icon] = shared;
    return shared;
}

}  // namespace

std::string native_window::class_name(HICON icon) {
    char digits[2 * sizeof(void*) + 1];
    std::snprintf(digits, sizeof digits, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
                  reinterpret_cast<std::uintptr_t>(icon));
    return std::string("zel::ui::window_") + digits;
}

native_window::native_window(int x, int y, int width, int height, HICON icon, native_window_message_handler& handler)
    : handler_(handler), class_(class_for(icon)) {
    const zel::win32::window_creation_callback enter = [this](HWND created, const CREATESTRUCTA&) {
        handle_ = created;
        handle_registry()[created] = this;
    };
    zel::win32::window_creation_parameters parameters;
    parameters.class_name = MAKEINTATOM(class_->atom);
    parameters.window_name = "Orbelk Workload";
    parameters.style = WS_OVERLAPPEDWINDOW;
    parameters.x = x;
    parameters.y = y;
    parameters.width = width;
    parameters.height = height;
    parameters.instance = class_->instance;
    parameters.callback = &enter;
    try {
        handle_ = zel::win32::create_window(parameters);
    } catch (...) {
        // A window the system gave up on may have been entered already.
        if (handle_) handle_registry().erase(handle_);
        class_.reset();
        std::erase_if(class_registry(), [](const auto& entry) { return entry.second.expired(); });
        throw;
    }
}

native_window::~native_window() {
    handle_registry().erase(handle_);
    DestroyWindow(handle_);
    class_.reset();
    std::erase_if(class_registry(), [](const auto& entry) { return entry.second.expired(); });
}

native_window* find_native_window(HWND window) {
    const auto& registry = handle_registry();
    const auto it = registry.find(window);
    return it == registry.end() ? nullptr : it->second;
}

LRESULT window_procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    native_window* native = find_native_window(window);
    if (!native) return DefWindowProcA(window, message, w_param, l_param);
    try {
        return native->handler().on_message({window, message, w_param, l_param});
    } catch (const std::exception& e) {
        zel::logging::log_at(zel::logging::error,
                             std::string("Preventing exception from leaving window procedure: ") + e.what());
    } catch (...) {
        zel::logging::log_at(zel::logging::error, "Preventing exception from leaving window procedure: unknown");
    }
    return 0;
}

}  // namespace content::ui
