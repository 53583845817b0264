#pragma once
// A DXGI adapter of the Direct3D 11 programs: the native adapter the device
// is created on, its description and its outputs, read once at
// construction. Its contract differs from the Direct3D 12 engine's adapter,
// so it lives in this tree's inline namespace.
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/dxgi/output.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi::inline d3d11 {

class adapter {
public:
    // Takes over the caller's reference, reads the description, then
    // enumerates the outputs until DXGI_ERROR_NOT_FOUND. Any other failure
    // throws function_error naming the call.
    explicit adapter(zel::com_ptr<IDXGIAdapter1> native);
    ~adapter();
    adapter(const adapter&) = delete;
    adapter& operator=(const adapter&) = delete;

    IDXGIAdapter1* native() const;
    const DXGI_ADAPTER_DESC1& description() const;
    const std::vector<boost::shared_ptr<output>>& outputs() const;

private:
    struct state;
    std::unique_ptr<state> m_state;
};

}  // namespace zel::dxgi::inline d3d11
