#pragma once
// Stream and file errors.
#include <cstddef>
#include <memory>

#include "engine/zel/exceptions/contextual_exception.hpp"

namespace zel {

class io_exception : public exceptions::contextual_exception {
protected:
    io_exception() = default;
};

// "Unexpected end-of-file: failed to <operation> <count> bytes"
class eof_reached : public io_exception {
public:
    eof_reached(const char* operation, std::size_t byte_count, const std::shared_ptr<exceptions::context>& c);
};

class native_file_error : public io_exception {
public:
    // A Windows error code (from GetLastError), told apart from the C
    // runtime's error numbers, whose values mean other things.
    struct win32_code {
        unsigned long value;
    };

    // The C runtime's text for the error number.
    native_file_error(int error_number, const std::shared_ptr<exceptions::context>& c);
    // "<operation> <error number>: <C runtime text>"
    native_file_error(int error_number, const char* operation, const std::shared_ptr<exceptions::context>& c);
    native_file_error(const char* message, const std::shared_ptr<exceptions::context>& c);
    // The system's text for a Windows error code.
    native_file_error(win32_code code, const std::shared_ptr<exceptions::context>& c);
};

}  // namespace zel
