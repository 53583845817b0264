#pragma once
// Input from a file opened for binary reading through the C runtime.
#include <cstdio>

#include <boost/filesystem/path.hpp>

#include "engine/zel/input_stream.hpp"

namespace zel {

class native_file_input_stream : public bounded_input_stream {
public:
    // Throws native_file_error "attempt_open()" when the file cannot be opened.
    explicit native_file_input_stream(const boost::filesystem::path& path);
    ~native_file_input_stream() override;

    std::uint64_t read(void* buffer, std::uint64_t count) override;
    std::uint64_t skip(std::uint64_t count) override;
    std::shared_ptr<exceptions::context> context() const override;
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override;
    // 64-bit, so files of 2 GiB and more report their true size.
    std::uint64_t size() const override;

    const boost::filesystem::path& path() const { return path_; }
    const boost::filesystem::path& resolved_path() const { return resolved_path_; }

private:
    boost::filesystem::path path_;
    boost::filesystem::path resolved_path_;
    std::FILE* file_ = nullptr;
};

}  // namespace zel
