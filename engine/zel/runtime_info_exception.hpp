#pragma once
// Failures to describe a module of the process: each carries the Win32 error
// of the call that failed, and what() is that error's text.
#include <exception>
#include <memory>

#include "engine/zel/win32_error.hpp"

namespace zel::runtime_info {

class runtime_info_exception : public std::exception {
public:
    const char* what() const noexcept override;

protected:
    // Reads the calling thread's last error for the named call.
    explicit runtime_info_exception(const char* call);

private:
    std::shared_ptr<win32_error> error_;
};

class get_module_handle_failed_exception : public runtime_info_exception {
public:
    get_module_handle_failed_exception() : runtime_info_exception("GetModuleHandleEx") {}
};

class get_module_info_failed_exception : public runtime_info_exception {
public:
    get_module_info_failed_exception() : runtime_info_exception("GetModuleInformation") {}
};

class get_module_file_name_failed_exception : public runtime_info_exception {
public:
    get_module_file_name_failed_exception() : runtime_info_exception("GetModuleFileName") {}
};

}  // namespace zel::runtime_info
