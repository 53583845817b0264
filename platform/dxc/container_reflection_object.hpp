#pragma once
// The container-reflection object (CLSID_DxcContainerReflection): the parts
// of a loaded container, and the shader reflection of its code part
// (ID3D12ShaderReflection, also asked for as IID_ID3D11ShaderReflection),
// derived from the SPIR-V; GetPartReflection can be made to fail with the
// fault "IDxcContainerReflection::GetPartReflection".
#include <mutex>
#include <vector>

#include "platform/dxc/dxc.hpp"
#include "platform/dxc/shader_container.hpp"

namespace platform::dxc {

class container_reflection_object final : public platform::com::ref_counted<IDxcContainerReflection> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT Load(IDxcBlob* container) override;
    HRESULT GetPartCount(UINT32* result) override;
    HRESULT GetPartKind(UINT32 index, UINT32* result) override;
    HRESULT GetPartContent(UINT32 index, IDxcBlob** result) override;
    HRESULT FindFirstPartKind(UINT32 kind, UINT32* result) override;
    HRESULT GetPartReflection(UINT32 index, REFIID riid, void** object) override;

private:
    // The library reflection of a ray-tracing library's container.
    HRESULT library_reflection(UINT32 index, void** object);

    // The engine shares one object between threads without a lock of its
    // own, so the loaded parts are guarded here.
    std::mutex lock_;
    std::vector<shader_part> parts_;
};

}  // namespace platform::dxc
