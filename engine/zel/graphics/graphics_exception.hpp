#pragma once
// The graphics layer's errors. Besides a message they carry string contexts
// naming the failed check: its source file, line, function signature and the
// expression or call text, so a report from a user's machine points at the
// exact check.
#include <string>

#include "engine/zel/exceptions/contextual_exception.hpp"

namespace zel::graphics {

// Base of the graphics-layer errors; never thrown itself.
class graphics_exception : public exceptions::contextual_exception {
public:
    graphics_exception(const graphics_exception&) = default;

    // "File: <file>\nLine: <line>\nFunction: <function>\n\nExpression: <expression>"
    static std::string check_text(const char* file, int line, const char* function, const char* expression);

protected:
    graphics_exception() = default;
    void add_message_context(const std::string& text);
    void add_check_context(const char* file, int line, const char* function, const char* expression);
};

class graphics_error : public graphics_exception {
public:
    explicit graphics_error(const std::string& message);
    explicit graphics_error(const char* message);
    graphics_error(const char* file, int line, const char* function, const char* expression);
    graphics_error(const char* file, int line, const char* function, const char* expression,
                   const std::string& message);
    graphics_error(const char* file, int line, const char* function, const char* expression, const char* message);
    graphics_error(const graphics_error&) = default;
};

// The engine source a check names: the path below the repository root
// without its extension ("engine/zel/graphics/afr_state").
std::string check_source_path(const char* file);

}  // namespace zel::graphics

// A failed check of the graphics layer outside Direct3D.
#define ZEL_GRAPHICS_CHECK(condition)                                                                       \
    do {                                                                                                    \
        if (!(condition))                                                                                   \
            throw ::zel::graphics::graphics_error(::zel::graphics::check_source_path(__FILE__).c_str(),       \
                                                  __LINE__, __PRETTY_FUNCTION__, #condition);                \
    } while (false)

#define ZEL_GRAPHICS_CHECK_MESSAGE(condition, message)                                                      \
    do {                                                                                                    \
        if (!(condition))                                                                                   \
            throw ::zel::graphics::graphics_error(::zel::graphics::check_source_path(__FILE__).c_str(),       \
                                                  __LINE__, __PRETTY_FUNCTION__, #condition, message);       \
    } while (false)
