#pragma once
// The SDK's one name hash: 64-bit FNV-1 (multiply, then exclusive-or) over the
// characters of a NUL-terminated text. Characters are taken as signed bytes and
// sign-extended, so text with bytes of 0x80 and above hashes differently from
// the same bytes fed to the buffer hasher (fnv1_hasher); callers comparing
// hashes must compute both sides with the same shape.
#include <cstdint>

namespace vq_std {

inline constexpr std::uint64_t fnv1_offset_basis = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t fnv1_prime = 0x100000001b3ull;

// Continues `hash` over `text` up to its terminating NUL (which is not hashed).
// Started from the offset basis this is the hash of `text`; started from the
// hash of a prefix it extends that hash.
constexpr std::uint64_t fnv1_hash(std::uint64_t hash, const char* text) {
    for (; *text != '\0'; ++text) {
        hash *= fnv1_prime;
        hash ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(*text)));
    }
    return hash;
}

// The hash of `text`; the empty text hashes to the offset basis.
constexpr std::uint64_t hash_name(const char* text) { return fnv1_hash(fnv1_offset_basis, text); }

}  // namespace vq_std
