#include "engine/zel/win32_error.hpp"

#include "platform/win32/win32.hpp"

namespace zel {

std::string win32_error::system_text(unsigned long code) {
    char* buffer = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    if (length == 0 || !buffer) return "Failed to retrieve error information";
    std::string text(buffer, length);
    LocalFree(buffer);
    return text;
}

win32_error::win32_error(const char* call) {
    const DWORD code = GetLastError();
    set_message(std::string(call) + " failed: " + system_text(code));
}

win32_error::win32_error(const char* call, const std::string& detail) {
    const DWORD code = GetLastError();
    set_message(std::string(call) + ": " + detail + " " + system_text(code));
}

win32_error::win32_error(int code, const char* call) {
    set_message(std::string(call) + " failed: " + system_text(static_cast<unsigned long>(code)));
}

}  // namespace zel
