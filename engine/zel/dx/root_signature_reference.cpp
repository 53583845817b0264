#include "engine/zel/dx/root_signature_reference.hpp"

#include "engine/zel/dx/dx_errors.hpp"

namespace zel::graphics::dx {
namespace {

ID3D12RootSignature* native_of(const std::shared_ptr<root_signature>& signature) {
    ZEL_DX_CHECK(signature);
    return static_cast<ID3D12RootSignature*>(signature->native_object());
}

}  // namespace

root_signature_reference::root_signature_reference(const std::shared_ptr<root_signature>& signature)
    : m_signature(signature), m_native(com_ptr<ID3D12RootSignature>::share(native_of(signature))) {}

}  // namespace zel::graphics::dx
