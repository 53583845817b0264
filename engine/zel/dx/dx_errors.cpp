#include "engine/zel/dx/dx_errors.hpp"

#include <boost/format.hpp>

namespace zel::graphics::dx {

dx_error::dx_error(const char* file, int line, const char* function, const char* expression) {
    add_check_context(file, line, function, expression);
}

dx_error::dx_error(const char* file, int line, const char* function, const char* expression,
                   const char* message) {
    add_message_context(message);
    add_check_context(file, line, function, expression);
}

function_error::function_error(HRESULT result, const char* file, int line, const char* function, const char* call)
    : result_(result) {
    add_result_context(result);
    add_check_context(file, line, function, call);
}

function_error::function_error(HRESULT result, int line, const char* function, const char* call, const char* label)
    : result_(result) {
    add_message_context(label);
    add_result_context(result);
    add_check_context(device_source, line, function, call);
}

void check_call(HRESULT result, const char* source, int line, const char* function, const char* call) {
    if (result != S_OK) throw function_error(result, source, line, function, call);
}

void function_error::add_result_context(HRESULT result) {
    add_message_context((boost::format("DirectX call failed [%1%].\n\n") % static_cast<std::int32_t>(result)).str());
}

compilation_error::compilation_error(HRESULT result, const std::string& operation, const std::string& detail) {
    set_message((boost::format("%1% failed: %2% (HRESULT: %3%)") % operation % detail %
                 static_cast<std::int32_t>(result))
                    .str());
}

}  // namespace zel::graphics::dx
