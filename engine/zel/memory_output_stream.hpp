#pragma once
// Output into memory with random access: records written to a buffer before
// they go elsewhere, and the writers' tests.
#include <string>

#include "engine/zel/output_stream.hpp"

namespace zel {

class memory_output_stream : public random_access_output_stream {
public:
    memory_output_stream() = default;

    // Overwrites at the position and extends the buffer past its end.
    void write(const void* buffer, std::uint64_t count) override;
    void flush() override {}
    std::shared_ptr<exceptions::context> context() const override;
    // Beyond the size throws any_error "Attempted to seek past end of buffer".
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override { return position_; }
    std::uint64_t size() const override { return bytes_.size(); }

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    std::uint64_t position_ = 0;
};

}  // namespace zel
