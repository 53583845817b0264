#pragma once
// Errors of the Direct3D 11 programs' DXGI layer. Their texts differ from
// the Direct3D 12 engine's (a decimal result and the error library's texts),
// so they live in this tree's inline namespace.
#include <string>

#include "engine/zel/exceptions/contextual_exception.hpp"
#include "platform/win32/win32.hpp"

namespace zel::dxgi::inline d3d11 {

// An error of the layer that is not the failure of one call: a bad format,
// a missing display mode, a failed monitor query.
class dxgi_error : public exceptions::contextual_exception {
public:
    explicit dxgi_error(const char* message);
    explicit dxgi_error(const std::string& message);
    dxgi_error(const dxgi_error&) = default;
};

// The failure of one DXGI call:
// "DXGI call <call> failed [<result in signed decimal>]:\n\n<description>\n\n<name>".
class function_error : public exceptions::contextual_exception {
public:
    function_error(HRESULT result, const char* call);
    function_error(const function_error&) = default;

    HRESULT result() const { return result_; }

private:
    HRESULT result_;
};

// A swap chain that could not be made because its output is occluded, so
// that the workload can ask the user to close other programs.
class create_swap_chain_status_occluded : public function_error {
public:
    using function_error::function_error;
    create_swap_chain_status_occluded(const create_swap_chain_status_occluded&) = default;
};

}  // namespace zel::dxgi::inline d3d11
