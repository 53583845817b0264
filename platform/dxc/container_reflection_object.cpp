#include "platform/dxc/container_reflection_object.hpp"

#include <cstring>
#include <exception>

#include "platform/dxc/dxc_blob.hpp"
#include "platform/dxc/hlsl_compilation.hpp"
#include "platform/dxc/library_fallback.hpp"
#include "platform/dxc/library_reflection_object.hpp"
#include "platform/dxc/reflected_shader.hpp"
#include "platform/dxc/shader_declarations.hpp"
#include "platform/dxc/shader_reflection_object.hpp"
#include "platform/machine/faults.hpp"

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

HRESULT container_reflection_object::GetPartReflection(UINT32 index, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid != IID_ID3D12ShaderReflection && riid != IID_ID3D11ShaderReflection &&
        riid != IID_ID3D12LibraryReflection)
        return E_NOINTERFACE;
    if (auto fault = platform::take_fault("IDxcContainerReflection::GetPartReflection"))
        return static_cast<HRESULT>(*fault);
    if (riid == IID_ID3D12LibraryReflection) return library_reflection(index, object);

    // Copy what reflection needs while the container is held, so that a
    // Load on another thread cannot change it half-way.
    std::optional<code_part> code;
    {
        std::lock_guard guard(lock_);
        code = read_code_part(parts_, index);
    }
    if (!code) return E_INVALIDARG;
    // A mesh or amplification shader checked only by its declarations is
    // reflected from them: the resources its entry names, without buffer
    // layouts. A ray-tracing library has no shader reflection.
    if (code->words.empty()) {
        std::optional<reflected_shader> declared;
        {
            std::lock_guard guard(lock_);
            declared = reflect_declared_stage(parts_);
        }
        if (!declared) return E_FAIL;
        *object = static_cast<ID3D12ShaderReflection*>(new shader_reflection_object(std::move(*declared)));
        return S_OK;
    }
    try {
        auto* reflection = new shader_reflection_object(reflect_spirv(code->words, code->shifts, code->declarations));
        *object = static_cast<ID3D12ShaderReflection*>(reflection);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception&) {
        return E_FAIL;  // bytes from a file that are no valid SPIR-V
    }
}

HRESULT container_reflection_object::library_reflection(UINT32 index, void** object) {
    std::optional<std::vector<library_entry>> entries;
    std::vector<library_binding> bindings;
    {
        std::lock_guard guard(lock_);
        if (index >= parts_.size() || parts_[index].kind != hlsl::DFCC_DXIL) return E_INVALIDARG;
        for (const shader_part& part : parts_) {
            if (part.kind == library_exports_part_kind()) entries = read_library_exports_part(part.bytes);
            if (part.kind == library_bindings_part_kind()) bindings = read_library_bindings_part(part.bytes);
        }
    }
    // A compiled shader, not a library.
    if (!entries) return E_FAIL;
    try {
        auto* reflection = new library_reflection_object(*entries, std::move(bindings));
        *object = static_cast<ID3D12LibraryReflection*>(reflection);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform::dxc
