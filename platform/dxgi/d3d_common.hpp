#pragma once
// What the Direct3D stand-ins (11 and 12) and the shader compilers share:
// feature levels, primitive topologies and the byte blob the serializers and
// compilers hand out.
#include <cstdint>
#include <vector>

#include "platform/dxgi/com.hpp"

enum D3D_FEATURE_LEVEL : std::int32_t {
    D3D_FEATURE_LEVEL_9_1 = 0x9100,
    D3D_FEATURE_LEVEL_9_2 = 0x9200,
    D3D_FEATURE_LEVEL_9_3 = 0x9300,
    D3D_FEATURE_LEVEL_10_0 = 0xa000,
    D3D_FEATURE_LEVEL_10_1 = 0xa100,
    D3D_FEATURE_LEVEL_11_0 = 0xb000,
    D3D_FEATURE_LEVEL_11_1 = 0xb100,
    D3D_FEATURE_LEVEL_12_0 = 0xc000,
    D3D_FEATURE_LEVEL_12_1 = 0xc100,
};

// Topologies keep the platform's numbers (0 undefined, 1 points, 2 lines,
// 4 triangles, ...); the engines pass them through.
using D3D_PRIMITIVE_TOPOLOGY = std::int32_t;

// A buffer of bytes handed out by the serializers and compilers.
class ID3D10Blob : public IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual SIZE_T GetBufferSize() = 0;
};
using ID3DBlob = ID3D10Blob;

PLATFORM_COM_INTERFACE_ID(ID3D10Blob, 0x240);

namespace platform::com {

class standin_blob final : public ref_counted<ID3D10Blob> {
public:
    explicit standin_blob(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    void* GetBufferPointer() override { return bytes_.data(); }
    SIZE_T GetBufferSize() override { return bytes_.size(); }

private:
    std::vector<std::byte> bytes_;
};

}  // namespace platform::com
