#include "engine_d3d11/content/result_checksum.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/zel/hmac_sha512.hpp"
#include "engine_d3d11/content/application.hpp"
#include "engine_d3d11/content/tests/workload_test_support.hpp"

namespace {

using content::key_material;
using content::key_slot;

// The slots are process-wide: every test starts them over.
class ResultChecksum : public ::testing::Test {
protected:
    void SetUp() override {
        for (int s = 0; s <= static_cast<int>(key_slot::result); ++s)
            key_material(static_cast<key_slot>(s)) = content::key_material_slot{};
        content::prime_checksum_key_material();
    }

    // What the checksum must be: the HMAC under exactly these key bytes.
    static std::string expected_under(const std::string& key, const std::string& text) {
        zel::detail::sha512_state state;
        zel::detail::sha512_update(state, key.data(), key.size());
        return zel::detail::hmac_sha512_base64(state, text.data(), text.size());
    }

    static pugi::xml_document settings(const std::vector<std::pair<std::string, std::string>>& values) {
        pugi::xml_document d;
        d.load_string(content::testing::settings_document(values).c_str());
        return d;
    }
};

TEST_F(ResultChecksum, IsTheHmacOfTheValuesUnderTheSettingsInNameOrder) {
    const auto d = settings({{"screen_width", "1920"}, {"loop", "0"}, {"Zeta", "z"}, {"anti_aliasing_mode", "fxaa"}});
    content::feed_settings_key_material(d, key_material(key_slot::settings));
    content::restore_checksum_key_context(key_material(key_slot::settings));
    const std::string checksum = content::sign_result_values("60 1");
    // Byte order: upper case before lower case.
    EXPECT_EQ(checksum, expected_under("Zeta=z\nanti_aliasing_mode=fxaa\nloop=0\nscreen_width=1920\n", "60 1"));
    EXPECT_EQ(checksum.size(), 88u);
    EXPECT_EQ(checksum.substr(86), "==");
}

TEST_F(ResultChecksum, OneSettingsDocumentInTwoOrdersGivesOneKey) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"b", "2"}, {"a", "1"}, {"c", ""}, {"enable_audio", "0"}};
    auto reversed = values;
    std::reverse(reversed.begin(), reversed.end());
    std::string checksums[2];
    for (int i = 0; i < 2; ++i) {
        SetUp();
        content::feed_settings_key_material(settings(i == 0 ? values : reversed), key_material(key_slot::settings));
        content::restore_checksum_key_context(key_material(key_slot::settings));
        checksums[i] = content::sign_result_values("59.700000762939453 1");
    }
    EXPECT_EQ(checksums[0], checksums[1]);
}

TEST_F(ResultChecksum, MissingNameOrValueCountsAsEmptyText) {
    pugi::xml_document d;
    d.load_string("<settings><setting><value>v</value></setting><setting><name>n</name></setting></settings>");
    content::feed_settings_key_material(d, key_material(key_slot::settings));
    content::restore_checksum_key_context(key_material(key_slot::settings));
    EXPECT_EQ(content::sign_result_values("x"), expected_under("=v\nn=\n", "x"));
}

TEST_F(ResultChecksum, KeyMaterialBelowAtAndAboveOneBlock) {
    // Settings of 40, 128 and 400 bytes of key material: the key is taken as
    // it is up to one block and hashed above it.
    for (std::size_t value_length : {37u, 125u, 397u}) {
        SetUp();
        const std::string value(value_length, 'v');
        content::feed_settings_key_material(settings({{"k", value}}), key_material(key_slot::settings));
        content::restore_checksum_key_context(key_material(key_slot::settings));
        const std::string key = "k=" + value + "\n";
        ASSERT_EQ(key.size(), value_length + 3);
        EXPECT_EQ(content::sign_result_values("60 1"), expected_under(key, "60 1")) << key.size();
    }
}

TEST_F(ResultChecksum, SigningConsumesTheContextAndARestoreGivesTheSameTextAgain) {
    content::feed_settings_key_material(settings({{"loop", "1"}}), key_material(key_slot::settings));
    content::copy_key_material(key_slot::settings, key_slot::result);
    content::restore_checksum_key_context(key_material(key_slot::result));
    const std::string first = content::sign_result_values("60 1");
    EXPECT_NE(content::sign_result_values("60 1"), first) << "the context was consumed";
    content::restore_checksum_key_context(key_material(key_slot::result));
    EXPECT_EQ(content::sign_result_values("60 1"), first);
}

TEST_F(ResultChecksum, InactiveSlotsTakeNothingAndCopiesCarryTheFlag) {
    content::key_material_slot& text = key_material(key_slot::text);
    EXPECT_EQ(text.active, 0);
    text.feed("ignored");
    EXPECT_EQ(text.context.buffered, 0u);
    EXPECT_EQ(text.context.chaining[0], 0u) << "a slot starts zeroed";

    EXPECT_EQ(key_material(key_slot::settings).active, 1) << "primed by the filesystem initializer";
    key_material(key_slot::settings).feed("abc");
    content::copy_key_material(key_slot::settings, key_slot::text);
    EXPECT_EQ(text.active, 1);
    text.feed("d");
    EXPECT_EQ(std::string(text.context.buffer.begin(), text.context.buffer.begin() + 4), "abcd");
    EXPECT_EQ(key_material(key_slot::settings).context.buffered, 3u) << "a copy, not a share";
}

TEST_F(ResultChecksum, SeedRoundsFeedThirtyTwoLittleEndianValues) {
    content::key_material_slot& slot = key_material(key_slot::settings);
    content::feed_key_seed(slot, 0x01020304u);
    ASSERT_EQ(slot.context.bit_length, 1024u);
    ASSERT_EQ(slot.context.buffered, 0u);
    std::uint32_t value = 0x01020304u;
    for (std::uint32_t k = 0; k < 32; ++k) {
        value ^= k;
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(slot.context.buffer[k * 4 + b], static_cast<std::uint8_t>(value >> (8 * b))) << k;
    }
}

TEST_F(ResultChecksum, TheWholeGatheringOrderSignsOneTextPerRestore) {
    content::feed_settings_key_material(settings({{"loop", "0"}}), key_material(key_slot::settings));
    content::copy_key_material(key_slot::settings, key_slot::loading);
    content::copy_key_material(key_slot::loading, key_slot::test);
    key_material(key_slot::test).feed(content::checksum_signing_text());
    content::copy_key_material(key_slot::test, key_slot::timeline);
    content::feed_key_seed(key_material(key_slot::timeline), content::timeline_key_seed);
    content::copy_key_material(key_slot::timeline, key_slot::timeline_save);
    key_material(key_slot::timeline).feed("whatever the scenes feed is dropped");
    content::copy_key_material(key_slot::timeline_save, key_slot::timeline);
    content::copy_key_material(key_slot::timeline, key_slot::player);
    content::feed_key_seed(key_material(key_slot::player), content::player_key_seed);
    content::copy_key_material(key_slot::player, key_slot::result);

    content::restore_checksum_key_context(key_material(key_slot::result));
    const std::string first = content::sign_result_values("60 1");
    content::restore_checksum_key_context(key_material(key_slot::result));
    EXPECT_EQ(content::sign_result_values("60 1"), first);
    EXPECT_NE(content::sign_result_values("60 1"), first);
}

TEST_F(ResultChecksum, TheSigningTextIsAProcessSettingWithABuiltInDefault) {
    ::unsetenv(content::signing_text_variable);
    const std::string built_in = content::checksum_signing_text();
    EXPECT_EQ(built_in.size(), 47u);
    ::setenv(content::signing_text_variable, "another verifier's text", 1);
    EXPECT_EQ(content::checksum_signing_text(), "another verifier's text");
    ::setenv(content::signing_text_variable, "", 1);
    EXPECT_EQ(content::checksum_signing_text(), built_in);
    ::unsetenv(content::signing_text_variable);
}

TEST_F(ResultChecksum, TheFilesystemInitializerPrimesTheContextAndTheSettingsSlot) {
    key_material(key_slot::settings) = content::key_material_slot{};
    zel::detail::sha512_update(content::checksum_key_context(), "left over", 9);
    {
        const content::application::filesystem_initializer initializer(boost::filesystem::temp_directory_path());
    }
    EXPECT_EQ(key_material(key_slot::settings).active, 1);
    const zel::detail::sha512_state fresh;
    EXPECT_EQ(content::checksum_key_context().buffered, 0u);
    EXPECT_EQ(content::checksum_key_context().chaining, fresh.chaining);
    EXPECT_EQ(key_material(key_slot::settings).context.chaining, fresh.chaining);
}

}  // namespace
