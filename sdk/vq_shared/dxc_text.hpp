#pragma once
// Text across the shader compiler's interface, the same in both SDK builds:
// arguments go in as wide strings, messages come back in the blob's code
// page. Header-only, so the shared library does not link the compiler.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/dxc/dxc.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"

namespace vq_gfx::detail {

inline std::wstring dxc_wide_text(const std::string& text) {
    const std::u16string wide = vq_std::to_wide(text.c_str());
    return std::wstring(wide.begin(), wide.end());
}

// The compiler's messages as UTF-8: UTF-16 blobs are converted, UTF-8 and
// unmarked ones used as they are, any other code page refused.
inline std::string dxc_message_text(IDxcBlobEncoding* errors) {
    if (errors == nullptr || errors->GetBufferSize() == 0) return {};
    BOOL known = FALSE;
    UINT32 code_page = DXC_CP_UTF8;
    if (FAILED(errors->GetEncoding(&known, &code_page)) || !known) code_page = DXC_CP_UTF8;
    const auto* bytes = static_cast<const char*>(errors->GetBufferPointer());
    const std::size_t size = errors->GetBufferSize();
    if (code_page == DXC_CP_UTF8) return std::string(bytes, size);
    if (code_page == DXC_CP_UTF16) {
        std::u16string wide(size / 2, u'\0');
        for (std::size_t i = 0; i < wide.size(); ++i)
            wide[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                            (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
        return vq_std::to_utf8(wide.c_str());  // ends at the first zero
    }
    throw std::runtime_error("Unsupported codepage");
}

}  // namespace vq_gfx::detail
