#include "sdk/vq_platform/window_class.hpp"

#include <stdexcept>
#include <utility>

#include "sdk/vq_platform/window.hpp"

namespace vq_platform {

window_class::window_class(HINSTANCE instance, std::wstring name) : instance_(instance), name_(std::move(name)) {}

window_class::~window_class() { UnregisterClassW(name_.c_str(), instance_); }

void window_class::register_class() {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.style = CS_HREDRAW | CS_VREDRAW;
    description.lpfnWndProc = window_procedure;
    description.hInstance = instance_;
    description.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    description.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    description.lpszClassName = name_.c_str();
    if (!RegisterClassExW(&description)) throw std::runtime_error("RegisterClassEx");
}

}  // namespace vq_platform
