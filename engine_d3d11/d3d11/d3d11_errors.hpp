#pragma once
// Errors of the Direct3D 11 device layer. A failed call becomes a
// function_error whose contexts are, in order, the call's name, the
// HRESULT report and the check report; a violated condition a d3d11_error;
// a failed compilation a compilation_error.
#include <string>

#include "engine/zel/exceptions/contextual_exception.hpp"
#include "platform/win32/win32.hpp"

namespace zel::inline d3d11 {

class d3d11_exception : public zel::exceptions::contextual_exception {
public:
    d3d11_exception() = default;
    d3d11_exception(const d3d11_exception&) = default;

    // Each appends one text context.
    void add_message(const std::string& text);
    // "File: <file>\nLine: <line>\nFunction: <function>\n\nExpression:
    // <expression>"; the file is shown without folders and extension.
    void add_check(const char* file, unsigned line, const char* function, const char* expression);
    // "DX11 call failed [<hr, signed>].\n\n<description>\n<name>".
    void add_hresult(HRESULT hr);
};

class d3d11_error : public d3d11_exception {
public:
    d3d11_error() = default;
    // The message is the exception's own; no context.
    explicit d3d11_error(const std::string& message);
    // The message as a context, then the check.
    d3d11_error(const char* file, unsigned line, const char* function, const char* expression, const char* message);
    d3d11_error(const d3d11_error&) = default;
};

class function_error : public d3d11_exception {
public:
    function_error() = default;
    function_error(const function_error&) = default;
};

class compilation_error : public d3d11_exception {
public:
    // "<call> failed: <description> (<name>):\n<messages>".
    compilation_error(HRESULT hr, const char* call, const char* messages);
    compilation_error(const compilation_error&) = default;
};

// The file name of a source path without its folders and extension:
// "device" for ".../engine_d3d11/d3d11/device.cpp".
std::string source_stem(const char* path);

// Builds and throws a function_error: the call's name (none when null),
// the HRESULT and the check.
[[noreturn]] void throw_function_error(const char* call, HRESULT hr, const char* file, unsigned line,
                                       const char* function, const char* expression);
// Builds and throws a d3d11_error with a check and, when given, a message
// before it.
[[noreturn]] void throw_check_failed(const char* message, const char* file, unsigned line, const char* function,
                                     const char* expression);

}  // namespace zel::d3d11

// A failed call named `call` (a text, or nullptr for none) with the HRESULT
// `hr` and the expression text `expression`.
#define ZEL_D3D11_CALL_FAILED(call, hr, expression) \
    ::zel::d3d11::throw_function_error(call, hr, __FILE__, __LINE__, __PRETTY_FUNCTION__, expression)

// Checks a native call made once: any result but S_OK throws.
#define ZEL_D3D11_CHECKED_CALL(call_name, expression)                          \
    do {                                                                       \
        const HRESULT zel_d3d11_hr_ = (expression);                            \
        if (zel_d3d11_hr_ != S_OK) ZEL_D3D11_CALL_FAILED(call_name, zel_d3d11_hr_, #expression); \
    } while (false)

// A violated condition, reported with its expression text.
#define ZEL_D3D11_CHECK(condition)                                                                              \
    do {                                                                                                        \
        if (!(condition))                                                                                       \
            ::zel::d3d11::throw_check_failed(nullptr, __FILE__, __LINE__, __PRETTY_FUNCTION__, #condition);     \
    } while (false)
