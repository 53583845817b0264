#pragma once
// Byte output, the counterpart of input_stream.
#include <cstdint>
#include <memory>

#include "engine/zel/exceptions/context.hpp"

namespace zel {

class output_stream {
public:
    virtual ~output_stream() = default;
    output_stream(const output_stream&) = delete;
    output_stream& operator=(const output_stream&) = delete;

    // Writes every byte or throws.
    virtual void write(const void* buffer, std::uint64_t count) = 0;
    virtual void flush() = 0;
    virtual std::shared_ptr<exceptions::context> context() const = 0;

protected:
    output_stream() = default;
};

class random_access_output_stream : public output_stream {
public:
    virtual void seek(std::uint64_t position) = 0;
    virtual std::uint64_t position() const = 0;
    virtual std::uint64_t size() const = 0;
};

}  // namespace zel
