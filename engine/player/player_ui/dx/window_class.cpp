#include "engine/player/player_ui/dx/window_class.hpp"

#include <map>

#include <boost/format.hpp>

#include "engine/player/player_ui/dx/native_window.hpp"
#include "engine/zel/win32_error.hpp"

namespace player::ui {
namespace {

// Window thread only.
std::map<HICON, std::weak_ptr<window_class>>& window_class_registry() {
    static std::map<HICON, std::weak_ptr<window_class>> registry;
    return registry;
}

}  // namespace

window_class::~window_class() { UnregisterClassA(MAKEINTATOM(atom_), module_); }

std::shared_ptr<window_class> window_class::acquire(HICON icon) {
    auto& registry = window_class_registry();
    if (auto it = registry.find(icon); it != registry.end())
        if (auto live = it->second.lock()) return live;

    // A distinct class name per icon.
    const std::string name = (boost::format("player::ui::native_window_%1%") % static_cast<const void*>(icon)).str();
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.style = CS_DBLCLKS;
    description.lpfnWndProc = window_procedure;
    description.hInstance = GetModuleHandleA(nullptr);
    description.hIcon = icon;
    description.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    description.lpszClassName = name.c_str();
    const ATOM atom = RegisterClassExA(&description);
    if (atom == 0) throw zel::win32_error("RegisterClassEx");
    auto created = std::make_shared<window_class>(description.hInstance, atom);
    registry[icon] = created;
    return created;
}

void window_class::remove_expired() {
    std::erase_if(window_class_registry(), [](const auto& entry) { return entry.second.expired(); });
}

}  // namespace player::ui
