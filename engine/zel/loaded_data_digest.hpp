#pragma once
// A process-wide digest of loaded content, with an on/off switch (off at
// start). Readers put a saved state in place around the loads they want
// covered and save it back afterwards; the SHA-512 state later keys the
// signature of the result line, so snapshots copy the whole hash state.
#include <cstddef>
#include <cstdint>

#include "engine/zel/sha512.hpp"

namespace zel {

class loaded_data_digest {
public:
    struct state {
        bool enabled = false;
        detail::sha512_state hash;
    };

    // Reads of at least this many and at most this many bytes are digested.
    static constexpr std::size_t min_read = 4;
    static constexpr std::size_t max_read = 64 * 1024;

    static void append(const void* data, std::size_t size);
    static state save();
    static void restore(const state& s);
    static void reset();
    static bool enabled();
    static void enable(bool on);
    // A short fingerprint of the whole state (fed bytes included), for
    // telling states apart; it is not the SHA-512 result.
    static std::uint64_t value();
};

// Appends words derived from one 32-bit value when the digest is on.
void digest_feed(std::uint32_t value);

}  // namespace zel
