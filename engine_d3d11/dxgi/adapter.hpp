#pragma once
// A DXGI adapter of the Direct3D 11 programs. Its contract differs from the
// Direct3D 12 engine's adapter, so it lives in this tree's inline
// namespace. So far it carries the native adapter the device is created on.
#include "engine/zel/dxgi/com_ptr.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi {
inline namespace d3d11 {

class adapter {
public:
    // Takes over the caller's reference.
    explicit adapter(zel::com_ptr<IDXGIAdapter1> native) : m_native(std::move(native)) {}

    IDXGIAdapter1* native() const { return m_native.get(); }

private:
    zel::com_ptr<IDXGIAdapter1> m_native;
};

}  // namespace d3d11
}  // namespace zel::dxgi
