#pragma once
// Output to a file through the C runtime; an existing file is truncated.
#include <cstdio>

#include <boost/filesystem/path.hpp>

#include "engine/zel/output_stream.hpp"

namespace zel {

class native_file_output_stream : public random_access_output_stream {
public:
    // Creates the missing parent folders first (their errors pass unchanged).
    native_file_output_stream(const boost::filesystem::path& path, bool text_mode);
    // Closes a file that close() was not called for, quietly: the writer is
    // abandoning the output (usually because an exception is on its way), so
    // a late error has no one to report to.
    ~native_file_output_stream() override;

    void write(const void* buffer, std::uint64_t count) override;
    // Buffered bytes reach the file only here or at close, so a full disk or
    // an exceeded quota often shows first in these two: both throw
    // native_file_error with the error number.
    void flush() override;
    // Flushes and closes the file. A writer calls it when the output is
    // complete; only then is the file known to hold every byte. The stream
    // cannot be used afterwards.
    void close();
    std::shared_ptr<exceptions::context> context() const override;
    // Positions are 64-bit: outputs of 2 GiB and more can be written and
    // revisited. A position beyond the C runtime's offset type throws
    // boost::numeric::positive_overflow.
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override;
    std::uint64_t size() const override;

    const boost::filesystem::path& path() const { return path_; }

private:
    std::FILE* open_file() const;

    boost::filesystem::path path_;
    bool text_mode_;
    std::FILE* file_ = nullptr;
};

}  // namespace zel
