#pragma once
// A name together with its FNV-1 hash. Names are the same name when their
// hashes are equal; the text is kept for messages and debugging only.
#include <compare>
#include <cstdint>
#include <string>

#include "sdk/vq_shared/fnv1_hash.hpp"

namespace vq_std {

struct hashed_name {
    std::string text;
    std::uint64_t hash = fnv1_offset_basis;

    hashed_name() = default;
    hashed_name(const char* name) : text(name), hash(hash_name(name)) {}
    hashed_name(const std::string& name) : hashed_name(name.c_str()) {}

    // Only the hash decides, as everywhere names are compared.
    friend bool operator==(const hashed_name& a, const hashed_name& b) { return a.hash == b.hash; }
    friend std::strong_ordering operator<=>(const hashed_name& a, const hashed_name& b) { return a.hash <=> b.hash; }
};

}  // namespace vq_std
