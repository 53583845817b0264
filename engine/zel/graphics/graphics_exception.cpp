#include "engine/zel/graphics/graphics_exception.hpp"

#include <boost/format.hpp>

#include "engine/zel/exceptions/context.hpp"

namespace zel::graphics {

std::string graphics_exception::check_text(const char* file, int line, const char* function,
                                           const char* expression) {
    return (boost::format("File: %1%\nLine: %2%\nFunction: %3%\n\nExpression: %4%") % file % line % function %
            expression)
        .str();
}

void graphics_exception::add_message_context(const std::string& text) {
    add_context(new exceptions::string_context(text));
}

void graphics_exception::add_check_context(const char* file, int line, const char* function,
                                           const char* expression) {
    add_context(new exceptions::string_context(check_text(file, line, function, expression)));
}

graphics_error::graphics_error(const std::string& message) { set_message(message); }

graphics_error::graphics_error(const char* message) { set_message(message); }

graphics_error::graphics_error(const char* file, int line, const char* function, const char* expression) {
    add_check_context(file, line, function, expression);
}

graphics_error::graphics_error(const char* file, int line, const char* function, const char* expression,
                               const std::string& message) {
    add_message_context(message);
    add_check_context(file, line, function, expression);
}

graphics_error::graphics_error(const char* file, int line, const char* function, const char* expression,
                               const char* message)
    : graphics_error(file, line, function, expression, std::string(message)) {}

std::string check_source_path(const char* file) {
    std::string path(file ? file : "");
    // Builds without the prefix map give absolute paths: keep what lies
    // below the repository's top folders.
    if (!path.empty() && path.front() == '/') {
        for (const char* top : {"/engine/", "/engine_d3d11/", "/sdk/", "/sdk_mesh/", "/src/"}) {
            if (auto at = path.rfind(top); at != std::string::npos) {
                path.erase(0, at + 1);
                break;
            }
        }
    }
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    return path;
}

}  // namespace zel::graphics
