#include "sdk/vq_std/native_file_output_stream.hpp"

#include <stdexcept>

#include "sdk/vq_std/windows_path.hpp"

namespace vq_std {

native_file_output_stream::native_file_output_stream(const std::filesystem::path& path)
    : path_(path), file_(native_path(path), std::ios::binary | std::ios::out | std::ios::trunc) {
    if (!file_.is_open()) throw std::runtime_error("Failed to create file " + path_.string());
}

void native_file_output_stream::write(const void* data, std::uint64_t size) {
    file_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (file_.bad()) throw std::runtime_error("Failed to write file " + path_.string());
    position_ += size;
}

void native_file_output_stream::flush() {
    file_.flush();
    if (file_.bad()) throw std::runtime_error("Failed to write file " + path_.string());
}

void native_file_output_stream::seek(std::uint64_t position) {
    file_.seekp(static_cast<std::streamoff>(position), std::ios::beg);
    if (file_.fail()) throw std::runtime_error("Failed to seek file " + path_.string());
    position_ = position;
}

std::uint64_t native_file_output_stream::position() const { return position_; }

std::uint64_t native_file_output_stream::size() {
    flush();
    return std::filesystem::file_size(native_path(path_));
}

}  // namespace vq_std
