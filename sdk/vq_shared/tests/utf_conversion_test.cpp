#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "sdk/vq_shared/utf_conversion.hpp"

namespace {

TEST(utf_conversion, round_trips_every_encoding_length) {
    struct utf_case {
        const char* utf8;
        std::u16string utf16;
    };
    const utf_case cases[] = {
        {"", u""},
        {"plain ascii", u"plain ascii"},
        {"caf\xC3\xA9", u"caf\u00E9"},                      // two bytes
        {"\xE2\x82\xAC 5", u"\u20AC 5"},                      // three bytes
        {"\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},  // four bytes, a surrogate pair
        {"\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},  // U+10FFFF, the last code point
    };
    for (const auto& [utf8, utf16] : cases) {
        SCOPED_TRACE(utf8);
        EXPECT_EQ(vq_std::to_wide(utf8), utf16);
        EXPECT_EQ(vq_std::to_utf8(utf16.c_str()), utf8);
    }
}

TEST(utf_conversion, writes_no_byte_order_mark) {
    EXPECT_EQ(vq_std::to_wide("a").size(), 1u);
    EXPECT_EQ(vq_std::to_utf8(u"a"), "a");
}

TEST(utf_conversion, rejects_input_that_does_not_convert) {
    const char* bad_utf8[] = {
        "\x80",              // continuation without lead
        "\xC3",              // truncated
        "\xC0\xAF",          // overlong
        "\xED\xA0\x80",      // a surrogate encoded in UTF-8
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xFF",
    };
    for (const char* text : bad_utf8) EXPECT_THROW(vq_std::to_wide(text), std::range_error);

    const std::u16string bad_utf16[] = {
        std::u16string{0xD800},          // high surrogate at the end
        std::u16string{0xD800, u'a'},    // high surrogate without its pair
        std::u16string{0xDC00, 0xD800},  // low surrogate first
    };
    for (const auto& text : bad_utf16) EXPECT_THROW(vq_std::to_utf8(text.c_str()), std::range_error);
}

TEST(utf_conversion, converts_the_platforms_wide_text) {
    EXPECT_EQ(vq_std::to_utf8(L"GPU \u00E9 \U0001F600"), "GPU \xC3\xA9 \xF0\x9F\x98\x80");
    const wchar_t surrogate[] = {static_cast<wchar_t>(0xD800), 0};
    EXPECT_THROW(vq_std::to_utf8(surrogate), std::range_error);
    EXPECT_EQ(vq_std::to_utf8(static_cast<const wchar_t*>(nullptr)), "");
}

}  // namespace
