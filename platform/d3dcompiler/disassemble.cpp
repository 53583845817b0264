// D3DDisassemble over the DXC stand-in's disassembler.
#include <cstring>
#include <sstream>
#include <string>

#include "platform/d3dcompiler/d3dcompiler.hpp"
#include "platform/dxc/hlsl_compilation.hpp"
#include "platform/machine/faults.hpp"

HRESULT D3DDisassemble(LPCVOID data, SIZE_T size, UINT flags, LPCSTR comments, ID3DBlob** disassembly) {
    if (!disassembly) return E_INVALIDARG;
    *disassembly = nullptr;
    if (auto fault = platform::take_fault("D3DDisassemble")) return static_cast<HRESULT>(*fault);
    if (!data) return E_INVALIDARG;
    const std::string code = platform::dxc::disassemble_container(data, size);
    if (code.empty()) return E_INVALIDARG;

    std::string text;
    if (comments) text = std::string(comments) + "\n";
    std::istringstream lines(code);
    std::string line;
    unsigned number = 0;
    while (std::getline(lines, line)) {
        // Numbered lines carry the instruction's position, as "  12: ...".
        if ((flags & D3D_DISASSEMBLE_ENABLE_INSTRUCTION_NUMBERING) && !line.empty() && line[0] != ';') {
            text += std::to_string(number++) + ": ";
        }
        text += line + "\n";
    }
    std::vector<std::byte> bytes(text.size() + 1);
    std::memcpy(bytes.data(), text.data(), text.size());
    *disassembly = new platform::com::standin_blob(std::move(bytes));
    return S_OK;
}
