#include "sdk/vq_shared/utf_conversion.hpp"

#include <cstdint>
#include <stdexcept>

namespace vq_std {
namespace {

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

void append_utf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || is_surrogate(c)) throw std::range_error("Invalid code point in wide text");
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one code point at `p`, advancing it; rejects overlong forms,
// surrogates, values above U+10FFFF and broken sequences.
char32_t decode_utf8(const unsigned char*& p) {
    const unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    int extra;
    char32_t c;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        throw std::range_error("Invalid UTF-8 lead byte");
    }
    for (int i = 0; i < extra; ++i) {
        // A NUL here ends the text too early and fails this test as well.
        if ((*p & 0xC0) != 0x80) throw std::range_error("Truncated UTF-8 sequence");
        c = (c << 6) | (*p++ & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || is_surrogate(c)) throw std::range_error("Invalid UTF-8 sequence");
    return c;
}

}  // namespace

std::string to_utf8(const char16_t* text) {
    std::string out;
    if (!text) return out;
    for (const char16_t* p = text; *p; ++p) {
        char32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF) {
            const char32_t low = p[1];
            if (low < 0xDC00 || low > 0xDFFF) throw std::range_error("Unpaired high surrogate in UTF-16 text");
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++p;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            throw std::range_error("Unpaired low surrogate in UTF-16 text");
        }
        append_utf8(out, c);
    }
    return out;
}

std::string to_utf8(const wchar_t* text) {
    std::string out;
    if (!text) return out;
    for (const wchar_t* p = text; *p; ++p) append_utf8(out, static_cast<char32_t>(*p));
    return out;
}

std::u16string to_wide(const char* text) {
    std::u16string out;
    if (!text) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const char32_t c = decode_utf8(p);
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

}  // namespace vq_std
