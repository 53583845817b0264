#pragma once
// The shader compiler library as the engines load and call it: the module
// "dxcompiler.dll" with its entry point "DxcCreateInstance", the compiler,
// library and container-reflection objects, the operation result and the
// blob types.
//
// The compiler translates HLSL for real (into SPIR-V) and returns it inside
// this stand-in's own shader container, whose "DXIL" part holds the SPIR-V.
// Register classes (b, t, s, u) are moved onto separate binding ranges while
// compiling so that b0 and u0 never share a binding; the container records
// the shifts so that reflection can report the HLSL registers again.
#include <cstdint>
#include <string>

#include "platform/dxc/d3d12_shader_reflection.hpp"
#include "platform/dxgi/com.hpp"
#include "platform/win32/win32.hpp"

using UINT32 = std::uint32_t;

// Code pages a blob may carry.
constexpr UINT32 DXC_CP_ACP = 0;
constexpr UINT32 DXC_CP_UTF16 = 1200;
constexpr UINT32 DXC_CP_UTF8 = 65001;

// A container part kind: four characters, the first in the lowest byte.
constexpr UINT32 make_dxc_fourcc(char a, char b, char c, char d) {
    return static_cast<UINT32>(static_cast<unsigned char>(a)) |
           (static_cast<UINT32>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<UINT32>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<UINT32>(static_cast<unsigned char>(d)) << 24);
}

namespace hlsl {
constexpr UINT32 DFCC_DXIL = make_dxc_fourcc('D', 'X', 'I', 'L');
}  // namespace hlsl

struct DxcDefine {
    LPCWSTR Name;
    LPCWSTR Value;  // null means an empty value
};

class IDxcBlob : public IUnknown {
public:
    virtual LPVOID GetBufferPointer() = 0;
    virtual SIZE_T GetBufferSize() = 0;
};

class IDxcBlobEncoding : public IDxcBlob {
public:
    virtual HRESULT GetEncoding(BOOL* known, UINT32* code_page) = 0;
};

class IDxcOperationResult : public IUnknown {
public:
    virtual HRESULT GetStatus(HRESULT* status) = 0;
    // The compiled container; null when the compilation failed.
    virtual HRESULT GetResult(IDxcBlob** result) = 0;
    // The compiler's messages (errors and warnings) as UTF-8 text; an empty
    // blob when there were none.
    virtual HRESULT GetErrorBuffer(IDxcBlobEncoding** errors) = 0;
};

class IDxcIncludeHandler : public IUnknown {
public:
    virtual HRESULT LoadSource(LPCWSTR file_name, IDxcBlob** included_source) = 0;
};

class IDxcCompiler : public IUnknown {
public:
    // Arguments may begin with blanks (" -O3"); they are read without them.
    // Understood: -O0 to -O3, -Od, -WX, -Zi, -Ges, -Zpr, -Zpc, -D NAME[=VALUE]
    // (also -DNAME[=VALUE]), -E NAME and -T PROFILE (both also given as the
    // call's parameters), -enable-templates, -enable-16bit-types,
    // -Qembed_debug (with -Zi), -spirv (the result is the bare SPIR-V, no
    // container), -fvk-invert-y, -fspv-target-env=ENV, -fvk-use-gl-layout
    // and "-exports a;b" as one argument. Unknown arguments fail the
    // compilation with a message, as the real compiler does.
    virtual HRESULT Compile(IDxcBlob* source, LPCWSTR source_name, LPCWSTR entry_point, LPCWSTR target_profile,
                            LPCWSTR* arguments, UINT32 argument_count, const DxcDefine* defines,
                            UINT32 define_count, IDxcIncludeHandler* include_handler,
                            IDxcOperationResult** result) = 0;
    // The text form of a container's code part.
    virtual HRESULT Disassemble(IDxcBlob* source, IDxcBlobEncoding** disassembly) = 0;
};

class IDxcLibrary : public IUnknown {
public:
    // The blob refers to the caller's bytes, which must outlive it.
    virtual HRESULT CreateBlobWithEncodingFromPinned(const void* text, UINT32 size, UINT32 code_page,
                                                     IDxcBlobEncoding** blob) = 0;
    virtual HRESULT CreateBlobWithEncodingOnHeapCopy(const void* text, UINT32 size, UINT32 code_page,
                                                     IDxcBlobEncoding** blob) = 0;
};

class IDxcContainerReflection : public IUnknown {
public:
    // Reads the container; bytes that are no valid container give E_INVALIDARG.
    virtual HRESULT Load(IDxcBlob* container) = 0;
    virtual HRESULT GetPartCount(UINT32* result) = 0;
    virtual HRESULT GetPartKind(UINT32 index, UINT32* result) = 0;
    virtual HRESULT GetPartContent(UINT32 index, IDxcBlob** result) = 0;
    // E_FAIL when no part has that kind (or nothing was loaded).
    virtual HRESULT FindFirstPartKind(UINT32 kind, UINT32* result) = 0;
    virtual HRESULT GetPartReflection(UINT32 index, REFIID riid, void** object) = 0;
};

// The compiler's version (also created with CLSID_DxcCompiler).
class IDxcVersionInfo : public IUnknown {
public:
    virtual HRESULT GetVersion(UINT32* major, UINT32* minor) = 0;
    virtual HRESULT GetFlags(UINT32* flags) = 0;
};

class IDxcVersionInfo2 : public IDxcVersionInfo {
public:
    // The commit text is allocated for the caller, who frees it with
    // CoTaskMemFree.
    virtual HRESULT GetCommitInfo(UINT32* commit_count, char** commit_hash) = 0;
};

PLATFORM_COM_INTERFACE_ID(IDxcBlob, 0x0D00);
PLATFORM_COM_INTERFACE_ID(IDxcBlobEncoding, 0x0D01);
PLATFORM_COM_INTERFACE_ID(IDxcOperationResult, 0x0D02);
PLATFORM_COM_INTERFACE_ID(IDxcIncludeHandler, 0x0D03);
PLATFORM_COM_INTERFACE_ID(IDxcCompiler, 0x0D04);
PLATFORM_COM_INTERFACE_ID(IDxcLibrary, 0x0D05);
PLATFORM_COM_INTERFACE_ID(IDxcContainerReflection, 0x0D06);
PLATFORM_COM_INTERFACE_ID(IDxcVersionInfo, 0x0D07);
PLATFORM_COM_INTERFACE_ID(IDxcVersionInfo2, 0x0D08);

// The task allocator that hands out texts the caller owns.
LPVOID CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(LPVOID memory);

using CLSID = GUID;
using REFCLSID = const CLSID&;
inline constexpr CLSID CLSID_DxcCompiler = platform::com::make_interface_id(0x0D80);
inline constexpr CLSID CLSID_DxcLibrary = platform::com::make_interface_id(0x0D81);
inline constexpr CLSID CLSID_DxcContainerReflection = platform::com::make_interface_id(0x0D82);

// Creates one of the three objects above. Unknown class: REGDB_E_CLASSNOTREG;
// a class that does not offer the interface: E_NOINTERFACE. A pending fault
// "DxcCreateInstance" is returned instead.
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
HRESULT DxcCreateInstance(REFCLSID clsid, REFIID riid, LPVOID* object);

using DxcCreateInstanceProc = HRESULT (*)(REFCLSID clsid, REFIID riid, LPVOID* object);

namespace platform::dxc {

// The module name under which the compiler library is found.
inline constexpr const char* library_name = "dxcompiler.dll";

// The compiler library is a built-in module of the win32 loader:
// LoadLibraryW("dxcompiler.dll") (any case, with or without a folder) finds
// it unless it is marked missing (then null with last error
// ERROR_MOD_NOT_FOUND). Its entry point "DxcCreateInstance" is found;
// "DxcCreateInstance2" and any other name give null with last error
// ERROR_PROC_NOT_FOUND. These four calls are the loader's LoadLibraryA/W,
// GetProcAddress and FreeLibrary.
HMODULE load_library(const std::string& name);
HMODULE load_library(const std::wstring& name);
void* get_proc_address(HMODULE module, const char* name);
BOOL free_library(HMODULE module);

// Simulates a machine without the compiler library installed.
void set_library_missing(bool missing);
bool library_missing();

// The temporary register and array counts that shader descriptions report.
// SPIR-V has no register allocation to count, so both are 0 unless a test
// describes a shader with a heavy register load.
void set_reported_temp_registers(UINT registers, UINT arrays);

}  // namespace platform::dxc
