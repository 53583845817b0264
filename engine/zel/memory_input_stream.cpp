#include "engine/zel/memory_input_stream.hpp"

#include <algorithm>
#include <cstring>

namespace zel {

memory_input_stream::memory_input_stream(const void* data, std::uint64_t size, std::string name)
    : data_(static_cast<const unsigned char*>(data)), size_(size), name_(std::move(name)) {}

std::uint64_t memory_input_stream::read(void* buffer, std::uint64_t count) {
    const std::uint64_t n = std::min(count, size_ - position_);
    if (n) std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

std::uint64_t memory_input_stream::skip(std::uint64_t count) {
    const std::uint64_t n = std::min(count, size_ - position_);
    position_ += n;
    return n;
}

std::shared_ptr<exceptions::context> memory_input_stream::context() const {
    return std::make_shared<exceptions::string_context>(name_);
}

void memory_input_stream::seek(std::uint64_t position) { position_ = std::min(position, size_); }

}  // namespace zel
