// D3DCompile and D3DCompile2 over the DXC stand-in's compilation core.
#include <cstring>
#include <string>

#include "platform/d3dcompiler/d3dcompiler.hpp"
#include "platform/dxc/hlsl_compilation.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3dcompiler {
namespace {

// Every bit a documented compile flag uses.
constexpr UINT known_flags = 0x001FFFFFu;

bool known_target(const std::string& target) {
    static const char* const targets[] = {
        "vs_4_0", "ps_4_0", "gs_4_0", "cs_4_0", "vs_4_1", "ps_4_1", "gs_4_1", "cs_4_1", "vs_5_0",
        "ps_5_0", "gs_5_0", "cs_5_0", "hs_5_0", "ds_5_0", "vs_4_0_level_9_1", "ps_4_0_level_9_1",
        "vs_4_0_level_9_3", "ps_4_0_level_9_3", "vs_5_1", "ps_5_1", "gs_5_1", "cs_5_1", "hs_5_1", "ds_5_1"};
    for (const char* t : targets)
        if (target == t) return true;
    return false;
}

int optimisation_level(UINT flags) {
    if (flags & D3DCOMPILE_SKIP_OPTIMIZATION) return 0;
    switch (flags & D3DCOMPILE_OPTIMIZATION_LEVEL2) {
        case D3DCOMPILE_OPTIMIZATION_LEVEL0: return 0;
        case D3DCOMPILE_OPTIMIZATION_LEVEL2: return 2;
        case D3DCOMPILE_OPTIMIZATION_LEVEL3: return 3;
        default: return 1;
    }
}

// Messages are handed out as zero-terminated text, as the platform does.
ID3DBlob* text_blob(const std::string& text) {
    std::vector<std::byte> bytes(text.size() + 1);
    std::memcpy(bytes.data(), text.data(), text.size());
    return new com::standin_blob(std::move(bytes));
}

}  // namespace
}  // namespace platform::d3dcompiler

HRESULT D3DCompile2(LPCVOID source, SIZE_T source_size, LPCSTR source_name, const D3D_SHADER_MACRO* defines,
                    ID3DInclude* include, LPCSTR entry_point, LPCSTR target, UINT flags1, UINT /*flags2*/,
                    UINT /*secondary_data_flags*/, LPCVOID /*secondary_data*/, SIZE_T /*secondary_data_size*/,
                    ID3DBlob** code, ID3DBlob** errors) {
    using namespace platform::d3dcompiler;
    if (code) *code = nullptr;
    if (errors) *errors = nullptr;
    if (auto fault = platform::take_fault("D3DCompile2")) return static_cast<HRESULT>(*fault);
    if (!source || !entry_point || !target || !code || (flags1 & ~known_flags) != 0) return E_INVALIDARG;
    const std::string name = source_name ? source_name : "Source";
    if (include) {
        if (errors) *errors = text_blob(name + ": error: include handlers are not supported\n");
        return E_NOTIMPL;
    }
    if (!known_target(target)) {
        if (errors) *errors = text_blob(name + ": error X3501: invalid target '" + target + "'\n");
        return E_FAIL;
    }

    platform::dxc::hlsl_compilation request;
    request.source.assign(static_cast<const char*>(source), source_size);
    request.source_name = name;
    request.entry_point = entry_point;
    request.profile = target;
    for (const D3D_SHADER_MACRO* d = defines; d && d->Name; ++d)
        request.defines.emplace_back(d->Name, d->Definition ? d->Definition : "");
    request.row_major_matrices = (flags1 & D3DCOMPILE_PACK_MATRIX_ROW_MAJOR) != 0;
    request.debug_info = (flags1 & D3DCOMPILE_DEBUG) != 0;
    request.warnings_are_errors = (flags1 & D3DCOMPILE_WARNINGS_ARE_ERRORS) != 0;
    request.optimization_level = optimisation_level(flags1);

    const auto outcome = platform::dxc::compile_hlsl(request);
    if (errors && !outcome.messages.empty()) *errors = text_blob(outcome.messages);
    if (!outcome.succeeded) return E_FAIL;
    std::vector<std::byte> bytes(outcome.container.size());
    std::memcpy(bytes.data(), outcome.container.data(), bytes.size());
    *code = new platform::com::standin_blob(std::move(bytes));
    return S_OK;
}

HRESULT D3DCompile(LPCVOID source, SIZE_T source_size, LPCSTR source_name, const D3D_SHADER_MACRO* defines,
                   ID3DInclude* include, LPCSTR entry_point, LPCSTR target, UINT flags1, UINT flags2,
                   ID3DBlob** code, ID3DBlob** errors) {
    return D3DCompile2(source, source_size, source_name, defines, include, entry_point, target, flags1, flags2, 0,
                       nullptr, 0, code, errors);
}
