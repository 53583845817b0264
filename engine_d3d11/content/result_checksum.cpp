#include "engine_d3d11/content/result_checksum.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/zel/hmac_sha512.hpp"

namespace content {
namespace {

constexpr std::size_t slot_count = static_cast<std::size_t>(key_slot::result) + 1;

std::array<key_material_slot, slot_count>& slots() {
    static std::array<key_material_slot, slot_count> all{};
    return all;
}

// The built-in value of the signing text; a build whose results one
// verifier checks keeps it unchanged.
constexpr const char* default_signing_text = "Orbelk legacyrun result values, key material r1";

}  // namespace

void key_material_slot::feed(const void* data, std::size_t length) {
    if (active) zel::detail::sha512_update(context, data, length);
}

key_material_slot& key_material(key_slot slot) { return slots()[static_cast<std::size_t>(slot)]; }

void copy_key_material(key_slot from, key_slot to) { key_material(to) = key_material(from); }

zel::detail::sha512_state& checksum_key_context() {
    static zel::detail::sha512_state context;
    return context;
}

void prime_checksum_key_material() {
    zel::detail::sha512_reset(checksum_key_context());
    key_material_slot& settings = key_material(key_slot::settings);
    settings.context = checksum_key_context();
    settings.active = 1;
}

void feed_settings_key_material(const pugi::xml_node& document, key_material_slot& slot) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const pugi::xpath_node& setting : document.select_nodes("//setting")) {
        const pugi::xml_node node = setting.node();
        pairs.emplace_back(node.child("name").text().get(), node.child("value").text().get());
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, value] : pairs) slot.feed(name + "=" + value + "\n");
}

void feed_key_seed(key_material_slot& slot, std::uint32_t seed) {
    std::uint32_t value = seed;
    for (std::uint32_t round = 0; round < 32; ++round) {
        value ^= round;
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                       static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        slot.feed(bytes, sizeof bytes);
    }
}

void restore_checksum_key_context(const key_material_slot& slot) { checksum_key_context() = slot.context; }

std::string sign_result_values(const std::string& text) {
    return zel::detail::hmac_sha512_base64(checksum_key_context(), text.data(), text.size());
}

std::string checksum_signing_text() {
    const char* value = std::getenv(signing_text_variable);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(default_signing_text);
}

}  // namespace content
