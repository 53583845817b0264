#include "engine/zel/memory_output_stream.hpp"

#include <cstring>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel {

void memory_output_stream::write(const void* buffer, std::uint64_t count) {
    if (count == 0) return;
    if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += count;
}

std::shared_ptr<exceptions::context> memory_output_stream::context() const {
    return std::make_shared<exceptions::string_context>("memory output");
}

void memory_output_stream::seek(std::uint64_t position) {
    if (position > bytes_.size()) throw exceptions::any_error(context(), "Attempted to seek past end of buffer");
    position_ = position;
}

}  // namespace zel
