#pragma once
// A blob with an encoding: either owning its bytes or pinning the caller's.
#include <cstdint>
#include <vector>

#include "platform/dxc/dxc.hpp"

namespace platform::dxc {

class dxc_blob final : public platform::com::ref_counted<IDxcBlobEncoding> {
public:
    static dxc_blob* owning(std::vector<std::uint8_t> bytes, UINT32 code_page, bool known = true);
    static dxc_blob* pinned(const void* data, SIZE_T size, UINT32 code_page);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    LPVOID GetBufferPointer() override;
    SIZE_T GetBufferSize() override;
    HRESULT GetEncoding(BOOL* known, UINT32* code_page) override;

private:
    dxc_blob() = default;
    std::vector<std::uint8_t> owned_;
    const void* data_ = nullptr;
    SIZE_T size_ = 0;
    UINT32 code_page_ = DXC_CP_ACP;
    bool known_ = false;
};

}  // namespace platform::dxc
