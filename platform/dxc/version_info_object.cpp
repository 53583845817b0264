#include "platform/dxc/version_info_object.hpp"

#include <cstring>

#include "platform/machine/faults.hpp"

namespace platform::dxc {

HRESULT version_info_object::QueryInterface(REFIID riid, void** object) {
    return platform::com::query<IDxcVersionInfo2, IDxcVersionInfo>(this, riid, object);
}

HRESULT version_info_object::GetVersion(UINT32* major_out, UINT32* minor_out) {
    if (!major_out || !minor_out) return E_POINTER;
    if (auto fault = platform::take_fault("IDxcVersionInfo::GetVersion")) return static_cast<HRESULT>(*fault);
    *major_out = major;
    *minor_out = minor;
    return S_OK;
}

HRESULT version_info_object::GetFlags(UINT32* flags) {
    if (!flags) return E_POINTER;
    if (auto fault = platform::take_fault("IDxcVersionInfo::GetFlags")) return static_cast<HRESULT>(*fault);
    *flags = 0;
    return S_OK;
}

HRESULT version_info_object::GetCommitInfo(UINT32* count, char** hash) {
    if (!count || !hash) return E_POINTER;
    if (auto fault = platform::take_fault("IDxcVersionInfo2::GetCommitInfo")) return static_cast<HRESULT>(*fault);
    *count = commit_count;
    const std::size_t length = std::strlen(commit_hash) + 1;
    *hash = static_cast<char*>(CoTaskMemAlloc(length));
    std::memcpy(*hash, commit_hash, length);
    return S_OK;
}

}  // namespace platform::dxc
