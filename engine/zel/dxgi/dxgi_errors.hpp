#pragma once
// Errors of the DXGI layer.
#include <string>

#include "engine/zel/exceptions/contextual_exception.hpp"
#include "platform/win32/win32.hpp"

namespace zel::dxgi {

class dxgi_error : public exceptions::contextual_exception {
public:
    explicit dxgi_error(const char* message);
    explicit dxgi_error(const std::string& message);
    dxgi_error(const dxgi_error&) = default;
};

// "DXGI call <call> failed [<HRESULT in upper-case hexadecimal, 0X
// prefix>]".
class function_error : public exceptions::contextual_exception {
public:
    function_error(HRESULT result, const char* call);
    function_error(const function_error&) = default;

    HRESULT result() const { return result_; }

private:
    HRESULT result_;
};

}  // namespace zel::dxgi
