#pragma once
// The library object (CLSID_DxcLibrary): makes blobs of the caller's bytes.
#include "platform/dxc/dxc.hpp"

namespace platform::dxc {

class library_object final : public platform::com::ref_counted<IDxcLibrary> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT CreateBlobWithEncodingFromPinned(const void* text, UINT32 size, UINT32 code_page,
                                             IDxcBlobEncoding** blob) override;
    HRESULT CreateBlobWithEncodingOnHeapCopy(const void* text, UINT32 size, UINT32 code_page,
                                             IDxcBlobEncoding** blob) override;
};

}  // namespace platform::dxc
