#pragma once
// A root signature a ray-tracing pipeline refers to: the shared engine
// object and its native signature, on which the reference holds a COM
// reference of its own for as long as it lives.
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class root_signature_reference {
public:
    // A null signature throws dx_error: there would be nothing to refer to.
    explicit root_signature_reference(const std::shared_ptr<root_signature>& signature);

    ID3D12RootSignature* native() const { return m_native.get(); }
    const std::shared_ptr<root_signature>& signature() const { return m_signature; }

private:
    std::shared_ptr<root_signature> m_signature;
    com_ptr<ID3D12RootSignature> m_native;
};

}  // namespace zel::graphics::dx
