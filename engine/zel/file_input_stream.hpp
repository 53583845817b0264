#pragma once
// The stream every content reader opens by path: an archive entry when a
// mounted archive holds the path (the last mounted wins), otherwise the loose
// file when loose files are allowed.
#include <memory>

#include <boost/filesystem/path.hpp>

#include "engine/zel/input_stream.hpp"

namespace zel {

namespace detail {
struct file_input_stream_impl;
}

class file_input_stream : public bounded_input_stream {
public:
    explicit file_input_stream(const boost::filesystem::path& path);
    ~file_input_stream() override;

    std::uint64_t read(void* buffer, std::uint64_t count) override;
    std::uint64_t skip(std::uint64_t count) override;
    std::shared_ptr<exceptions::context> context() const override;
    // Beyond the size throws any_error "Attempted to seek past end of file".
    void seek(std::uint64_t position) override;
    // Throws any_error "Invalid file position" when the source left the entry.
    std::uint64_t position() const override;
    std::uint64_t size() const override;

private:
    std::unique_ptr<detail::file_input_stream_impl> impl_;
};

// The absolute, lexically normalised form of a content path with forward
// slashes, as lookups and loose opens use it.
boost::filesystem::path resolve_content_path(const boost::filesystem::path& path);

// True when a mounted archive holds the path, or (loose files allowed) when
// anything exists at that path, a folder included.
bool file_exists(const boost::filesystem::path& path);

}  // namespace zel
