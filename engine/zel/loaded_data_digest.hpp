#pragma once
// A process-wide digest of loaded content, with an on/off switch (off at
// start). Readers put a saved state in place around the loads they want
// covered and save it back afterwards; the value later keys the signature of
// the result line.
#include <cstddef>
#include <cstdint>

namespace zel {

class loaded_data_digest {
public:
    struct state {
        bool enabled = false;
        std::uint64_t value = 0xcbf29ce484222325ULL;  // FNV-1a offset basis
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
    static std::uint64_t value();
};

// Appends words derived from one 32-bit value when the digest is on.
void digest_feed(std::uint32_t value);

}  // namespace zel
