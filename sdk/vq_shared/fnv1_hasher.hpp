#pragma once
// FNV-1 over byte buffers, for keys built from binary data (shader cache keys
// and the like). Bytes are taken unsigned, exactly as FNV-1 is published; see
// fnv1_hash.hpp for how that differs from the text hash.
#include <cstddef>
#include <cstdint>

#include "sdk/vq_shared/fnv1_hash.hpp"

namespace vq_std::security {

template <typename Result>
class hasher {
public:
    virtual ~hasher() = default;
    // Folds `size` bytes into the running hash and returns the hasher, so
    // calls chain.
    virtual hasher& update(const void* data, std::size_t size) = 0;
};

class fnv1_hasher : public hasher<std::uint64_t> {
public:
    std::uint64_t value = fnv1_offset_basis;

    fnv1_hasher& update(const void* data, std::size_t size) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value *= fnv1_prime;
            value ^= bytes[i];
        }
        return *this;
    }
};

}  // namespace vq_std::security
