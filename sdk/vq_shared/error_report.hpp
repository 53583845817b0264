#pragma once
// The texts of the SDK's graphics-layer failures. Every failed check and every
// failed native call throws std::runtime_error with one of these reports, which
// say where (file, line, full function signature, the failed expression) and
// why (a message, or the system's text for a result code).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vq_gfx {

// "File: ", "Line: ", "Function: ", "Expression: " lines; no final line feed.
std::string format_error_location(const char* file, int line, const char* function, const char* expression);

// The location, then "Message: " + message; no final line feed.
std::string format_error_report(const char* file, int line, const char* function, const char* expression,
                                const char* message);

// The location, then "Error: " + the system's text for `code` + " (0x%08x)"
// and a line feed. `code` is an HRESULT.
std::string format_hresult_error_report(const char* file, int line, const char* function, const char* expression,
                                        std::int32_t code);

// The HRESULT report, an empty line, then "Message: " + message and a line feed.
std::string format_hresult_error_report_with_message(const char* file, int line, const char* function,
                                                     const char* expression, std::int32_t code, const char* message);

// The system's text for an HRESULT or last-error code, without the trailing
// line break the system puts after it; "unknown error" when it has none.
std::string system_error_text(std::int32_t code);

}  // namespace vq_gfx

// A failed check that is not a native call.
#define VQ_GFX_THROW_ERROR(expression, message)                                                               \
    throw std::runtime_error(::vq_gfx::format_error_report(__FILE__, __LINE__, __PRETTY_FUNCTION__, expression, \
                                                           message))

// A check that always fails where it is reached (a value without mapping, a
// bound exceeded).
#define VQ_GFX_FAIL(message) VQ_GFX_THROW_ERROR("No expression; always throws", message)

// A native call whose failed HRESULT (negative) becomes the report naming the
// call as written.
#define VQ_GFX_CHECK_HRESULT(call)                                                                                  \
    do {                                                                                                            \
        const std::int32_t vq_gfx_result_ = static_cast<std::int32_t>(call);                                        \
        if (vq_gfx_result_ < 0)                                                                                     \
            throw std::runtime_error(::vq_gfx::format_hresult_error_report(__FILE__, __LINE__, __PRETTY_FUNCTION__, \
                                                                           #call, vq_gfx_result_));                 \
    } while (false)

#define VQ_GFX_CHECK_HRESULT_MESSAGE(call, message)                                                                  \
    do {                                                                                                             \
        const std::int32_t vq_gfx_result_ = static_cast<std::int32_t>(call);                                         \
        if (vq_gfx_result_ < 0)                                                                                      \
            throw std::runtime_error(::vq_gfx::format_hresult_error_report_with_message(                             \
                __FILE__, __LINE__, __PRETTY_FUNCTION__, #call, vq_gfx_result_, message));                           \
    } while (false)
