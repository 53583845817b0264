#include "platform/dxc/dxc_blob.hpp"

namespace platform::dxc {

dxc_blob* dxc_blob::owning(std::vector<std::uint8_t> bytes, UINT32 code_page, bool known) {
    auto* blob = new dxc_blob;
    blob->owned_ = std::move(bytes);
    blob->data_ = blob->owned_.data();
    blob->size_ = blob->owned_.size();
    blob->code_page_ = code_page;
    blob->known_ = known;
    return blob;
}

dxc_blob* dxc_blob::pinned(const void* data, SIZE_T size, UINT32 code_page) {
    auto* blob = new dxc_blob;
    blob->data_ = data;
    blob->size_ = size;
    blob->code_page_ = code_page;
    blob->known_ = true;
    return blob;
}

HRESULT dxc_blob::QueryInterface(REFIID riid, void** object) {
    return platform::com::query<IDxcBlobEncoding, IDxcBlob>(this, riid, object);
}

LPVOID dxc_blob::GetBufferPointer() { return const_cast<void*>(data_); }

SIZE_T dxc_blob::GetBufferSize() { return size_; }

HRESULT dxc_blob::GetEncoding(BOOL* known, UINT32* code_page) {
    if (!known || !code_page) return E_POINTER;
    *known = known_ ? TRUE : FALSE;
    *code_page = code_page_;
    return S_OK;
}

}  // namespace platform::dxc
