#include "sdk/vq_shared/error_report.hpp"

#include <cstdio>

#include "platform/win32/win32.hpp"

namespace vq_gfx {

std::string format_error_location(const char* file, int line, const char* function, const char* expression) {
    std::string text = "File: ";
    text += file ? file : "";
    text += "\nLine: ";
    text += std::to_string(line);
    text += "\nFunction: ";
    text += function ? function : "";
    text += "\nExpression: ";
    text += expression ? expression : "";
    return text;
}

std::string format_error_report(const char* file, int line, const char* function, const char* expression,
                                const char* message) {
    std::string text = format_error_location(file, line, function, expression);
    text += "\nMessage: ";
    text += message ? message : "";
    return text;
}

std::string system_error_text(std::int32_t code) {
    char* buffer = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    if (length == 0 || !buffer) return "unknown error";
    std::string text(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string format_hresult_error_report(const char* file, int line, const char* function, const char* expression,
                                        std::int32_t code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(code));
    std::string text = format_error_location(file, line, function, expression);
    text += "\nError: ";
    text += system_error_text(code);
    text += " (";
    text += hex;
    text += ")\n";
    return text;
}

std::string format_hresult_error_report_with_message(const char* file, int line, const char* function,
                                                     const char* expression, std::int32_t code, const char* message) {
    std::string text = format_hresult_error_report(file, line, function, expression, code);
    text += "\nMessage: ";
    text += message ? message : "";
    text += "\n";
    return text;
}

}  // namespace vq_gfx
