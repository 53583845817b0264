#pragma once
// The keyed checksum of a workload's result: HMAC-SHA-512 (RFC 2104) in
// base64. The key is never held as one string: it is whatever bytes were fed
// into a running SHA-512 context, so the programs can build it piece by
// piece during a run. Both workload shells sign through this one definition.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/zel/sha512.hpp"

namespace zel::detail {

// Standard base64 of a 64-byte digest: 88 characters, the last two "==".
std::string encode_digest_base64(const std::uint8_t* digest);

// HMAC-SHA-512 of the data under the key fed into `key_context` (used as it
// is up to 128 bytes, replaced by its SHA-512 when longer), in base64. The
// context is the working state of both hashes and is consumed: restore it
// before the next checksum.
std::string hmac_sha512_base64(sha512_state& key_context, const void* data, std::size_t length);

}  // namespace zel::detail
