#pragma once
// The checksum over the two numbers of a result document: HMAC-SHA-512 in
// base64 under a key that the run builds piece by piece, so that a verifier
// holding the same key can tell altered numbers. The key is never held
// whole: material is fed into process-wide slots at fixed points of a run,
// the slots are copied into one another in a fixed order, and the last
// saved slot becomes the checksum key context just before signing.
//
// The order of gathering (the same in every build whose results one
// verifier checks):
//   1. the filesystem initializer primes the key context and the settings
//      slot (prime_checksum_key_material);
//   2. the playback-settings reader feeds every run setting into the
//      settings slot (feed_settings_key_material);
//   3. the loading screen copies the settings slot into the loading slot;
//   4. the timeline test's construction copies the loading slot into the
//      test slot and feeds checksum_signing_text into it;
//   5. the timeline loader copies the test slot into the timeline slot,
//      feeds timeline_key_seed (feed_key_seed), saves it into the timeline
//      save slot once the frame rate is read and copies that back when the
//      timeline is built; the text loader feeds the text slot;
//   6. the scene player's set-up copies the timeline slot into the player
//      slot, feeds player_key_seed and saves it into the result slot;
//   7. before the result, the key context is restored from the result slot.
#include <cstddef>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "engine/zel/sha512.hpp"

namespace content {

// Material is fed into a slot's context only while it is active.
struct key_material_slot {
    std::uint8_t active = 0;
    zel::detail::sha512_state context = zeroed();

    void feed(const void* data, std::size_t length);
    void feed(const std::string& text) { feed(text.data(), text.size()); }

    static zel::detail::sha512_state zeroed() {
        zel::detail::sha512_state s;
        s.chaining = {};
        return s;
    }
};

// The process-wide slots, each zeroed (inactive) until first set.
enum class key_slot : int {
    settings,
    loading,
    test,
    timeline,
    timeline_save,
    text,
    player,
    result,
};
key_material_slot& key_material(key_slot slot);
// Copies the whole slot record, active flag included.
void copy_key_material(key_slot from, key_slot to);

// The process-wide running context whose fed bytes are the HMAC key.
zel::detail::sha512_state& checksum_key_context();

// The filesystem initializer's step: the key context back to the SHA-512
// initial state, and the settings slot an active copy of it.
void prime_checksum_key_material();

// Every <setting> of the document as name, "=", value and a line feed, in
// ascending byte order of the names, so the order the host sent them in does
// not change the key. A missing name or value child counts as empty text.
void feed_settings_key_material(const pugi::xml_node& document, key_material_slot& slot);

// 32 rounds: the running value starts at the seed, is combined by exclusive
// or with the round index 0 … 31 and its four bytes (little-endian) are fed.
void feed_key_seed(key_material_slot& slot, std::uint32_t seed);

// The key context becomes the slot's context.
void restore_checksum_key_context(const key_material_slot& slot);

// The checksum of a result: hmac_sha512_base64 of the text under the key
// context, which it consumes (restore the context before the next one).
std::string sign_result_values(const std::string& text);

// The program's own key values. The text constant is a setting of the
// process: the environment variable named below replaces the built-in
// 47-byte text. None of these is ever logged or written anywhere.
inline constexpr std::uint32_t timeline_key_seed = 0x5d2c9e17u;
inline constexpr std::uint32_t player_key_seed = 0xa3174be9u;
inline constexpr const char* signing_text_variable = "LEGACYRUN_RESULT_SIGNING_TEXT";
std::string checksum_signing_text();

}  // namespace content
