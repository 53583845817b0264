#include "sdk/vq_std/native_file_input_stream.hpp"

#include <stdexcept>

#include "sdk/vq_std/windows_path.hpp"

namespace vq_std {

native_file_input_stream::native_file_input_stream(const std::filesystem::path& path)
    : path_(path), absolute_path_(std::filesystem::absolute(native_path(path))) {
    // The buffer must be installed before the file is opened to take effect.
    file_.rdbuf()->pubsetbuf(buffer_, sizeof buffer_);
    file_.open(absolute_path_, std::ios::binary | std::ios::in);
    if (!file_.is_open() || std::filesystem::is_directory(absolute_path_))
        throw std::runtime_error("Failed to open file " + path_.string());
}

std::uint64_t native_file_input_stream::read(void* buffer, std::uint64_t size) {
    if (size == 0) return 0;
    file_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    const auto delivered = static_cast<std::uint64_t>(file_.gcount());
    // Reaching the end is not an error for the next seek or read.
    if (file_.eof()) file_.clear();
    position_ += delivered;
    return delivered;
}

std::uint64_t native_file_input_stream::skip(std::uint64_t count) {
    const std::uint64_t total = size();
    const std::uint64_t left = position_ < total ? total - position_ : 0;
    count = std::min(count, left);
    file_.seekg(static_cast<std::streamoff>(count), std::ios::cur);
    position_ += count;
    return count;
}

void native_file_input_stream::seek(std::uint64_t position) {
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(position), std::ios::beg);
    position_ = position;
}

std::uint64_t native_file_input_stream::position() const { return position_; }

std::uint64_t native_file_input_stream::size() const { return std::filesystem::file_size(absolute_path_); }

}  // namespace vq_std
