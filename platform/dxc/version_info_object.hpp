#pragma once
// The compiler's version record (CLSID_DxcCompiler asked for a version
// interface).
#include "platform/dxc/dxc.hpp"

namespace platform::dxc {

class version_info_object final : public platform::com::ref_counted<IDxcVersionInfo2> {
public:
    static constexpr UINT32 major = 1;
    static constexpr UINT32 minor = 7;
    static constexpr UINT32 commit_count = 1;
    static constexpr const char* commit_hash = "stand-in";

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetVersion(UINT32* major_out, UINT32* minor_out) override;
    HRESULT GetFlags(UINT32* flags) override;
    HRESULT GetCommitInfo(UINT32* count, char** hash) override;
};

}  // namespace platform::dxc
