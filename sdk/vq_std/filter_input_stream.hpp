#pragma once
// Reads through another stream, which the caller keeps alive for the filter's
// lifetime (the filter does not own it).
#include "sdk/vq_std/input_stream.hpp"

namespace vq_std {

class filter_input_stream : public input_stream {
public:
    explicit filter_input_stream(input_stream& inner) : inner_(&inner) {}

    std::uint64_t read(void* buffer, std::uint64_t size) override { return inner_->read(buffer, size); }
    std::uint64_t skip(std::uint64_t count) override { return inner_->skip(count); }

protected:
    input_stream& inner() const { return *inner_; }

private:
    input_stream* inner_;
};

}  // namespace vq_std
