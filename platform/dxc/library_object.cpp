#include "platform/dxc/library_object.hpp"

#include "platform/dxc/dxc_blob.hpp"

namespace platform::dxc {

HRESULT library_object::QueryInterface(REFIID riid, void** object) {
    return platform::com::query<IDxcLibrary>(this, riid, object);
}

HRESULT library_object::CreateBlobWithEncodingFromPinned(const void* text, UINT32 size, UINT32 code_page,
                                                         IDxcBlobEncoding** blob) {
    if (!blob) return E_POINTER;
    *blob = nullptr;
    if (!text && size) return E_INVALIDARG;
    *blob = dxc_blob::pinned(text, size, code_page);
    return S_OK;
}

HRESULT library_object::CreateBlobWithEncodingOnHeapCopy(const void* text, UINT32 size, UINT32 code_page,
                                                         IDxcBlobEncoding** blob) {
    if (!blob) return E_POINTER;
    *blob = nullptr;
    if (!text && size) return E_INVALIDARG;
    const auto* bytes = static_cast<const std::uint8_t*>(text);
    *blob = dxc_blob::owning(std::vector<std::uint8_t>(bytes, bytes + size), code_page);
    return S_OK;
}

}  // namespace platform::dxc
