#pragma once
// Input from bytes held in memory (not owned), with random access: content
// built in memory, fuzz inputs and benchmarks read through the same readers
// as files.
#include <cstdint>
#include <string>

#include "engine/zel/input_stream.hpp"

namespace zel {

class memory_input_stream : public bounded_input_stream {
public:
    // The bytes must outlive the stream; `name` is the errors' context.
    memory_input_stream(const void* data, std::uint64_t size, std::string name = "memory");

    std::uint64_t read(void* buffer, std::uint64_t count) override;
    std::uint64_t skip(std::uint64_t count) override;
    std::shared_ptr<exceptions::context> context() const override;
    // Past the end stops at the end.
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override { return position_; }
    std::uint64_t size() const override { return size_; }

private:
    const unsigned char* data_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
    std::string name_;
};

}  // namespace zel
