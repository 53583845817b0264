#include "engine/zel/loaded_data_digest.hpp"

#include <algorithm>
#include <mutex>

namespace zel {
namespace {

std::mutex digest_lock;
loaded_data_digest::state current;

void fnv1a(std::uint64_t& h, const void* data, std::size_t size) {
    // Only the fingerprint of value() uses this.
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ULL;
    }
}

}  // namespace

void loaded_data_digest::append(const void* data, std::size_t size) {
    std::lock_guard guard(digest_lock);
    if (current.enabled) detail::sha512_update(current.hash, data, size);
}

loaded_data_digest::state loaded_data_digest::save() {
    std::lock_guard guard(digest_lock);
    return current;
}

void loaded_data_digest::restore(const state& s) {
    std::lock_guard guard(digest_lock);
    current = s;
}

void loaded_data_digest::reset() { restore(state{}); }

bool loaded_data_digest::enabled() {
    std::lock_guard guard(digest_lock);
    return current.enabled;
}

void loaded_data_digest::enable(bool on) {
    std::lock_guard guard(digest_lock);
    current.enabled = on;
}

std::uint64_t loaded_data_digest::value() {
    std::lock_guard guard(digest_lock);
    const auto& s = current.hash;
    std::uint64_t h = 0xcbf29ce484222325ULL;
    fnv1a(h, &s.bit_length, sizeof s.bit_length);
    fnv1a(h, s.chaining.data(), sizeof s.chaining);
    fnv1a(h, &s.buffered, sizeof s.buffered);
    fnv1a(h, s.buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(s.buffered, s.buffer.size())));
    return h;
}

void digest_feed(std::uint32_t value) {
    // Four words: the value, its complement, and both rotated by a byte.
    const std::uint32_t words[4] = {value, ~value, (value << 8) | (value >> 24), ~((value >> 8) | (value << 24))};
    loaded_data_digest::append(words, sizeof words);
}

}  // namespace zel
