#include "platform/dxc/container_reflection_object.hpp"

#include "platform/dxc/dxc_blob.hpp"

namespace platform::dxc {

HRESULT container_reflection_object::QueryInterface(REFIID riid, void** object) {
    return platform::com::query<IDxcContainerReflection>(this, riid, object);
}

HRESULT container_reflection_object::Load(IDxcBlob* container) {
    std::lock_guard guard(lock_);
    parts_.clear();
    if (!container) return E_POINTER;
    auto parts = read_shader_container(container->GetBufferPointer(), container->GetBufferSize());
    if (!parts) return E_INVALIDARG;
    parts_ = std::move(*parts);
    return S_OK;
}

HRESULT container_reflection_object::GetPartCount(UINT32* result) {
    if (!result) return E_POINTER;
    std::lock_guard guard(lock_);
    *result = static_cast<UINT32>(parts_.size());
    return S_OK;
}

HRESULT container_reflection_object::GetPartKind(UINT32 index, UINT32* result) {
    if (!result) return E_POINTER;
    std::lock_guard guard(lock_);
    if (index >= parts_.size()) return E_INVALIDARG;
    *result = parts_[index].kind;
    return S_OK;
}

HRESULT container_reflection_object::GetPartContent(UINT32 index, IDxcBlob** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    std::lock_guard guard(lock_);
    if (index >= parts_.size()) return E_INVALIDARG;
    *result = dxc_blob::owning(parts_[index].bytes, DXC_CP_ACP, false);
    return S_OK;
}

HRESULT container_reflection_object::FindFirstPartKind(UINT32 kind, UINT32* result) {
    if (!result) return E_POINTER;
    std::lock_guard guard(lock_);
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i].kind == kind) {
            *result = static_cast<UINT32>(i);
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT container_reflection_object::GetPartReflection(UINT32 index, REFIID, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    std::lock_guard guard(lock_);
    if (index >= parts_.size()) return E_INVALIDARG;
    return E_NOTIMPL;
}

}  // namespace platform::dxc
