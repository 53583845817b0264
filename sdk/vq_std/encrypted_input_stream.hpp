#pragma once
// Undoes the content scramble on whatever the inner stream delivers; archive
// headers and directories are read through it.
#include "sdk/vq_std/filter_input_stream.hpp"

namespace vq_std {

class encrypted_input_stream : public filter_input_stream {
public:
    using filter_input_stream::filter_input_stream;

    std::uint64_t read(void* buffer, std::uint64_t size) override;
};

}  // namespace vq_std
