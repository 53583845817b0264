#include "engine_d3d11/d3d11/d3d11_errors.hpp"

#include <boost/format.hpp>

#include "engine/zel/exceptions/context.hpp"
#include "platform/d3d11/dxerr.hpp"

namespace zel::inline d3d11 {

void d3d11_exception::add_message(const std::string& text) {
    add_context(std::make_shared<zel::exceptions::string_context>(text));
}

void d3d11_exception::add_check(const char* file, unsigned line, const char* function, const char* expression) {
    add_context(std::make_shared<zel::exceptions::string_context>(
        (boost::format("File: %1%\nLine: %2%\nFunction: %3%\n\nExpression: %4%") % source_stem(file) % line %
         function % expression)
            .str()));
}

void d3d11_exception::add_hresult(HRESULT hr) {
    add_context(std::make_shared<zel::exceptions::string_context>(
        (boost::format("DX11 call failed [%1%].\n\n%2%\n%3%") % static_cast<std::int32_t>(hr) %
         DXGetErrorDescriptionA(hr) % DXGetErrorStringA(hr))
            .str()));
}

d3d11_error::d3d11_error(const std::string& message) { set_message(message); }

d3d11_error::d3d11_error(const char* file, unsigned line, const char* function, const char* expression,
                         const char* message) {
    add_message(message);
    add_check(file, line, function, expression);
}

compilation_error::compilation_error(HRESULT hr, const char* call, const char* messages) {
    set_message((boost::format("%1% failed: %2% (%3%):\n%4%") % call % DXGetErrorDescriptionA(hr) %
                 DXGetErrorStringA(hr) % messages)
                    .str());
}

std::string source_stem(const char* path) {
    std::string name = path ? path : "";
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

void throw_function_error(const char* call, HRESULT hr, const char* file, unsigned line, const char* function,
                          const char* expression) {
    function_error error;
    if (call) error.add_message(call);
    error.add_hresult(hr);
    error.add_check(file, line, function, expression);
    throw error;
}

void throw_check_failed(const char* message, const char* file, unsigned line, const char* function,
                        const char* expression) {
    d3d11_error error;
    if (message) error.add_message(message);
    error.add_check(file, line, function, expression);
    throw error;
}

}  // namespace zel::d3d11
