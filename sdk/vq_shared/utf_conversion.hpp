#pragma once
// UTF-8 against UTF-16 (surrogate pairs, code points up to U+10FFFF, no
// byte-order mark). Input that does not convert throws std::range_error.
// wchar_t is 32 bits on this platform, so UTF-16 text is char16_t; the wchar_t
// overload takes the platform's wide text (one code point per unit).
#include <string>

namespace vq_std {

std::string to_utf8(const char16_t* text);
std::string to_utf8(const wchar_t* text);
std::u16string to_wide(const char* text);

}  // namespace vq_std
