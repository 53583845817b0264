#pragma once
// The library reflection container reflection hands out for a ray-tracing
// library: one function per entry, each reporting the resources its body
// names. Libraries are checked from their declarations, not compiled, so
// constant buffers report no variables (their GetDesc fails).
#include <memory>
#include <vector>

#include "platform/dxc/d3d12_shader_reflection.hpp"
#include "platform/dxc/library_fallback.hpp"

namespace platform::dxc {

class function_reflection_object;

class library_reflection_object final : public platform::com::ref_counted<ID3D12LibraryReflection> {
public:
    library_reflection_object(const std::vector<library_entry>& entries, std::vector<library_binding> bindings);
    ~library_reflection_object() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetDesc(D3D12_LIBRARY_DESC* desc) override;
    ID3D12FunctionReflection* GetFunctionByIndex(int index) override;

private:
    std::vector<library_binding> bindings_;
    std::vector<std::unique_ptr<function_reflection_object>> functions_;
};

}  // namespace platform::dxc
