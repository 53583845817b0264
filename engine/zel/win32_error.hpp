#pragma once
// A failed Windows call: the call's name and the system's text for the
// error code.
#include <string>

#include "engine/zel/exceptions/contextual_exception.hpp"

namespace zel {

class win32_error : public exceptions::contextual_exception {
public:
    // Reads the calling thread's last error first: "<call> failed: <text>".
    explicit win32_error(const char* call);
    // Reads the last error first: "<call>: <detail> <text>".
    win32_error(const char* call, const std::string& detail);
    // "<call> failed: <text of code>".
    win32_error(int code, const char* call);
    win32_error(const win32_error&) = default;

    // The system's text for a code, or "Failed to retrieve error information".
    static std::string system_text(unsigned long code);
};

}  // namespace zel
