#pragma once
// Byte input. Every reader of the engine (archives, config-node files, scene
// stores, caches) goes through these interfaces rather than iostreams, so the
// same reader works on loose files, archive entries and unpacked entries.
#include <cstdint>
#include <memory>

#include "engine/zel/exceptions/context.hpp"

namespace zel {

class input_stream {
public:
    virtual ~input_stream() = default;
    input_stream(const input_stream&) = delete;
    input_stream& operator=(const input_stream&) = delete;

    // Reads up to count bytes; fewer only at the end of the data.
    virtual std::uint64_t read(void* buffer, std::uint64_t count) = 0;
    // Passes over up to count bytes; returns how many it passed.
    virtual std::uint64_t skip(std::uint64_t count) = 0;
    // The context that errors of this stream carry.
    virtual std::shared_ptr<exceptions::context> context() const = 0;

protected:
    input_stream() = default;
};

// Input of known size with random access.
class bounded_input_stream : public input_stream {
public:
    virtual void seek(std::uint64_t position) = 0;
    virtual std::uint64_t position() const = 0;
    virtual std::uint64_t size() const = 0;
};

// Forwards to a stream it does not own; derived readers add decoding on top.
class filter_input_stream : public input_stream {
public:
    explicit filter_input_stream(input_stream& source) : source_(source) {}

    std::uint64_t read(void* buffer, std::uint64_t count) override { return source_.read(buffer, count); }
    std::uint64_t skip(std::uint64_t count) override { return source_.skip(count); }
    std::shared_ptr<exceptions::context> context() const override { return source_.context(); }

protected:
    input_stream& source() const { return source_; }

private:
    input_stream& source_;
};

}  // namespace zel
