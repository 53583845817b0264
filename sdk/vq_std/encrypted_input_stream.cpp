#include "sdk/vq_std/encrypted_input_stream.hpp"

#include "engine/zel/content_scramble.hpp"

namespace vq_std {

std::uint64_t encrypted_input_stream::read(void* buffer, std::uint64_t size) {
    const std::uint64_t delivered = filter_input_stream::read(buffer, size);
    zel::content_scramble::unscramble(buffer, static_cast<std::size_t>(delivered));
    return delivered;
}

}  // namespace vq_std
