#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hostrun/result_signature.hpp"

namespace {

using zel::detail::sha512_state;

// Bytes (i * 13 + 5) mod 256 of the given length.
std::string key_material(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 13 + 5) & 0xff);
    return s;
}

sha512_state fed(const std::string& material, std::size_t piece) {
    sha512_state state;
    for (std::size_t at = 0; at < material.size(); at += piece)
        zel::detail::sha512_update(state, material.data() + at, std::min(piece, material.size() - at));
    return state;
}

const std::string line = "selvane_workload=3141.5926535897931 time_deviation=0.0123456789";

struct signature_case {
    std::size_t key_length;
    // HMAC-SHA-512 of `line` under the key material, base64, computed with
    // Python's hmac module.
    const char* expected;
};

class SignResultLine : public ::testing::TestWithParam<signature_case> {};

TEST_P(SignResultLine, IsTheHmacOfTheLineUnderTheFedBytes) {
    const auto& c = GetParam();
    const std::string material = key_material(c.key_length);
    // One call feeds whole blocks straight from the input; small pieces go
    // through the block buffer. Both must give the same key.
    for (std::size_t piece : {std::max<std::size_t>(material.size(), 1), std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        sha512_state state = fed(material, piece);
        EXPECT_EQ(hostrun::sign_result_line(state, line.data(), line.size()), c.expected) << "pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(
    KeyLengths, SignResultLine,
    ::testing::Values(
        signature_case{0, "IRXZvprgV54Oat4JgNorKOQl7nSWly4+lGlzL7DC/h7PMqChTluie/fO+RRhGwGxIHisOUxuc75jYETnrZc7+w=="},
        signature_case{20, "5IVASVvWmjVz0QvztQKbtJK5H8j7mK2zA+2qLH2i4lS8dsybfVLkKmvk+f1EFzqVZEcfC0W4v+wMR5cMU812NQ=="},
        signature_case{127, "rsT8y1O6euhKrOaj3xYP/SbcRTk0o16eBtnBvYyHCNyQZOl6XKOWzzBQz6M+vC8HUOjolojV0Lg3XcMwSWIYPg=="},
        signature_case{128, "YSYFqoABvrPVq/OC5IMeSVIB2U5IBmPrdik2IYiMeuPHqhtNxjyKDBOb1xcGY+kjU19nCjYmJ/EKVUsUcBTTuQ=="},
        signature_case{129, "qma9VJXPrbxamRT4JtMhZedDJrZu4C5YYcmH5RtpJ2fRwxrCBgX7JldimcfH01q2BZk3xHlVg4ibT8/yvI/Ujg=="},
        signature_case{300, "luc52wiCvHKYE5HJxCEKP+b/JpWDI06ZKk1KSOshpu4KXYE5WcIkxOtNnQQtuMuO4Nh736YLwmof02Pg8qc5TA=="}),
    [](const auto& info) { return "key" + std::to_string(info.param.key_length); });

std::vector<std::uint8_t> base64_decode(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char ch : text) {
        if (ch == '=') break;
        bits = (bits << 6) | static_cast<std::uint32_t>(alphabet.find(ch));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return out;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char two[3];
    for (auto b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

TEST(SignResultLineRfc4231, PublishedVectors) {
    struct rfc_case {
        std::string key, data;
        const char* mac;
    };
    const rfc_case cases[] = {
        {"Jefe", "what do ya want for nothing?",
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b6"
         "36e070a38bce737"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b9"
         "15a985d786598"},
    };
    for (const auto& c : cases) {
        sha512_state state = fed(c.key, c.key.size());
        EXPECT_EQ(hex(base64_decode(hostrun::sign_result_line(state, c.data.data(), c.data.size()))), c.mac);
    }
}

TEST(SignResultLineShape, IsEightyEightCharactersEndingInPadding) {
    for (const std::string& text : {std::string(), std::string("a"), line}) {
        sha512_state state;
        const std::string mac = hostrun::sign_result_line(state, text.data(), text.size());
        EXPECT_EQ(mac.size(), 88u);
        EXPECT_EQ(mac.substr(86), "==");
    }
}

TEST(SignResultLineShape, ConsumesTheDigestState) {
    sha512_state state = fed(key_material(40), 40);
    const std::string first = hostrun::sign_result_line(state, line.data(), line.size());
    const std::string second = hostrun::sign_result_line(state, line.data(), line.size());
    EXPECT_NE(first, second);
}

TEST(ResultLine, PrintsSeventeenAndNineSignificantDigits) {
    EXPECT_EQ(hostrun::result_line("selvane_workload", 3141.5926535897931, 0.0123456789),
              "selvane_workload=3141.5926535897929 time_deviation=0.0123456789");
    EXPECT_EQ(hostrun::result_line("w", 0.1, 1.0 / 3.0), "w=0.10000000000000001 time_deviation=0.333333333");
    EXPECT_EQ(hostrun::result_line("w", 60.0, 0.0), "w=60 time_deviation=0");
}

TEST(RebaseResultDigest, FeedsTheSigningTextOnlyIntoADigestInUse) {
    zel::loaded_data_digest::state off;
    const auto untouched = hostrun::rebase_result_digest(off, "key text");
    EXPECT_EQ(untouched.hash.bit_length, 0u);
    EXPECT_EQ(untouched.hash.buffered, 0u);

    zel::loaded_data_digest::state on;
    on.enabled = true;
    zel::detail::sha512_update(on.hash, "abc", 3);
    const auto rebased = hostrun::rebase_result_digest(on, "key text");
    EXPECT_TRUE(rebased.enabled);
    EXPECT_EQ(rebased.hash.buffered, 11u);
    EXPECT_EQ(std::string(rebased.hash.buffer.begin(), rebased.hash.buffer.begin() + 11), "abckey text");
    EXPECT_EQ(on.hash.buffered, 3u);
}

}  // namespace
