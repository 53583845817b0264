#include "platform/dxc/operation_result.hpp"

#include "platform/dxc/dxc_blob.hpp"

namespace platform::dxc {

operation_result::operation_result(HRESULT status, std::vector<std::uint8_t> container, const std::string& messages)
    : status_(status), container_(std::move(container)), messages_(messages) {}

HRESULT operation_result::QueryInterface(REFIID riid, void** object) {
    return platform::com::query<IDxcOperationResult>(this, riid, object);
}

HRESULT operation_result::GetStatus(HRESULT* status) {
    if (!status) return E_POINTER;
    *status = status_;
    return S_OK;
}

HRESULT operation_result::GetResult(IDxcBlob** result) {
    if (!result) return E_POINTER;
    *result = FAILED(status_) ? nullptr : dxc_blob::owning(container_, DXC_CP_ACP, false);
    return S_OK;
}

HRESULT operation_result::GetErrorBuffer(IDxcBlobEncoding** errors) {
    if (!errors) return E_POINTER;
    *errors = dxc_blob::owning(std::vector<std::uint8_t>(messages_.begin(), messages_.end()), DXC_CP_UTF8);
    return S_OK;
}

}  // namespace platform::dxc
