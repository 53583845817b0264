#include "engine/zel/io_exception.hpp"

#include <boost/format.hpp>

#include "engine/zel/win32_error.hpp"
#include "platform/win32/win32.hpp"

namespace zel {
namespace {

std::string runtime_text(int error_number) {
    char buffer[1024];
    strerror_s(buffer, sizeof buffer, error_number);
    return buffer;
}

}  // namespace

eof_reached::eof_reached(const char* operation, std::size_t byte_count,
                         const std::shared_ptr<exceptions::context>& c) {
    set_message((boost::format("Unexpected end-of-file: failed to %1% %2% bytes") % operation % byte_count).str());
    if (c) add_context(c);
}

native_file_error::native_file_error(int error_number, const std::shared_ptr<exceptions::context>& c) {
    set_message(runtime_text(error_number));
    if (c) add_context(c);
}

native_file_error::native_file_error(int error_number, const char* operation,
                                     const std::shared_ptr<exceptions::context>& c) {
    set_message(std::string(operation) + " " + std::to_string(error_number) + ": " + runtime_text(error_number));
    if (c) add_context(c);
}

native_file_error::native_file_error(const char* message, const std::shared_ptr<exceptions::context>& c) {
    set_message(message ? message : "");
    if (c) add_context(c);
}

native_file_error::native_file_error(win32_code code, const std::shared_ptr<exceptions::context>& c) {
    // The system's texts end with a line break, which has no place inside
    // the one-line messages these errors become.
    std::string text = win32_error::system_text(code.value);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    set_message(text);
    if (c) add_context(c);
}

}  // namespace zel
