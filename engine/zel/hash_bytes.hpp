#pragma once
#include <cstddef>
#include <cstdint>

namespace zel {

// The lookup3 "hashlittle" block loop, tail and final mix over a caller's
// three-word state, which is left changed; returns the third word. Unlike
// the published function the state is not seeded from the length (item ids
// start from a zeroed state).
std::uint32_t hash_bytes(std::uint32_t state[3], const void* data, std::size_t length);

}  // namespace zel
