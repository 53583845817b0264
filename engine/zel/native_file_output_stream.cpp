#include "engine/zel/native_file_output_stream.hpp"

#include <cerrno>

#include <sys/stat.h>

#include <boost/filesystem/operations.hpp>
#include <boost/numeric/conversion/cast.hpp>

#include "engine/zel/io_exception.hpp"

namespace zel {

native_file_output_stream::native_file_output_stream(const boost::filesystem::path& path, bool text_mode)
    : path_(path), text_mode_(text_mode) {
    if (!path_.parent_path().empty()) boost::filesystem::create_directories(path_.parent_path());
    errno = 0;
    file_ = std::fopen(path_.c_str(), text_mode_ ? "w+e" : "w+be");
    if (!file_) throw native_file_error(errno, context());
}

native_file_output_stream::~native_file_output_stream() {
    if (file_) std::fclose(file_);
}

void native_file_output_stream::write(const void* buffer, std::uint64_t count) {
    const std::size_t written = std::fwrite(buffer, 1, count, file_);
    if (std::ferror(file_)) throw native_file_error(errno, context());
    if (written != count) throw native_file_error("Unknown write error", context());
}

void native_file_output_stream::flush() { std::fflush(file_); }

std::shared_ptr<exceptions::context> native_file_output_stream::context() const {
    return std::make_shared<exceptions::file_path_context>(path_);
}

void native_file_output_stream::seek(std::uint64_t position) {
    const off_t offset = boost::numeric_cast<off_t>(position);
    if (::fseeko(file_, offset, SEEK_SET) != 0) throw native_file_error(errno, context());
}

std::uint64_t native_file_output_stream::position() const {
    return boost::numeric_cast<std::uint64_t>(::ftello(file_));
}

std::uint64_t native_file_output_stream::size() const {
    // Buffered bytes are not in the file yet.
    std::fflush(file_);
    struct stat status {};
    if (::fstat(::fileno(file_), &status) != 0) throw native_file_error(errno, context());
    return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace zel
