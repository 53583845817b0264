#pragma once
// The compiler object of the library (CLSID_DxcCompiler).
#include "platform/dxc/dxc.hpp"

namespace platform::dxc {

class compiler_object final : public platform::com::ref_counted<IDxcCompiler> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT Compile(IDxcBlob* source, LPCWSTR source_name, LPCWSTR entry_point, LPCWSTR target_profile,
                    LPCWSTR* arguments, UINT32 argument_count, const DxcDefine* defines, UINT32 define_count,
                    IDxcIncludeHandler* include_handler, IDxcOperationResult** result) override;
    HRESULT Disassemble(IDxcBlob* source, IDxcBlobEncoding** disassembly) override;
};

}  // namespace platform::dxc
