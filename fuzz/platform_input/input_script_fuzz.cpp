// Reads arbitrary bytes as the scripted input of PLATFORM_INPUT and
// delivers each event to a window as a scripted run does: posted to its
// queue or raised inside the next message retrieval, then pumped through
// its procedure. Every failure must be an error naming the script, never a
// crash or a hang.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/win32.hpp"

namespace {

LRESULT procedure(HWND window, UINT message, WPARAM w, LPARAM l) { return DefWindowProcA(window, message, w, l); }

HWND make_window() {
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = procedure;
    c.lpszClassName = "fuzz_window";
    const ATOM atom = RegisterClassExA(&c);
    const HWND window = CreateWindowExA(0, MAKEINTATOM(atom), "fuzz", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                        480, nullptr, nullptr, nullptr, nullptr);
    SetFocus(window);
    return window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::pair<std::uint64_t, platform::win32::scripted_input>> events;
    try {
        events = platform::win32::read_input_script(std::string(reinterpret_cast<const char*>(data), size),
                                                    "fuzz.json");
    } catch (const std::runtime_error&) {
        return 0;
    }
    const HWND window = make_window();
    for (const auto& [frame, input] : events) {
        (void)frame;
        platform::win32::post_input(input, window);
        MSG message{};
        // A pump that could not end would be a hang; a script's events are
        // few, so a bound far above them ends it.
        for (int i = 0; i < 64 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    platform::win32::reset_windows();
    return 0;
}
