#pragma once
// An in-memory bounded stream for the stream and reader tests.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/zel/exceptions/context.hpp"
#include "engine/zel/input_stream.hpp"

namespace zel::testing {

class memory_source : public bounded_input_stream {
public:
    explicit memory_source(std::string bytes) : bytes_(std::move(bytes)) {}

    std::uint64_t read(void* buffer, std::uint64_t count) override {
        const std::uint64_t n = std::min<std::uint64_t>(count, bytes_.size() - at_);
        if (n) std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        ++reads;
        return n;
    }
    std::uint64_t skip(std::uint64_t count) override {
        const std::uint64_t n = std::min<std::uint64_t>(count, bytes_.size() - at_);
        at_ += n;
        return n;
    }
    std::shared_ptr<exceptions::context> context() const override {
        return std::make_shared<exceptions::string_context>("memory");
    }
    void seek(std::uint64_t p) override { at_ = std::min<std::uint64_t>(p, bytes_.size()); }
    std::uint64_t position() const override { return at_; }
    std::uint64_t size() const override { return bytes_.size(); }

    int reads = 0;

private:
    std::string bytes_;
    std::uint64_t at_ = 0;
};

}  // namespace zel::testing
