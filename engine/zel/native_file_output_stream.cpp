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

std::FILE* native_file_output_stream::open_file() const {
    if (!file_) throw native_file_error("The file is already closed", context());
    return file_;
}

void native_file_output_stream::write(const void* buffer, std::uint64_t count) {
    std::FILE* file = open_file();
    errno = 0;
    const std::size_t written = std::fwrite(buffer, 1, count, file);
    if (std::ferror(file)) throw native_file_error(errno, context());
    if (written != count) throw native_file_error("Unknown write error", context());
}

void native_file_output_stream::flush() {
    std::FILE* file = open_file();
    errno = 0;
    if (std::fflush(file) != 0) throw native_file_error(errno, context());
}

void native_file_output_stream::close() {
    std::FILE* file = open_file();
    file_ = nullptr;
    // fclose flushes first; its result covers the buffered bytes and the
    // system's own close (which reports delayed write errors on some file
    // systems). The stream is released either way.
    errno = 0;
    const bool flushed = std::fflush(file) == 0;
    const int flush_error = errno;
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    if (!flushed) throw native_file_error(flush_error, context());
    if (!closed) throw native_file_error(errno, context());
}

std::shared_ptr<exceptions::context> native_file_output_stream::context() const {
    return std::make_shared<exceptions::file_path_context>(path_);
}

void native_file_output_stream::seek(std::uint64_t position) {
    const off_t offset = boost::numeric_cast<off_t>(position);
    // fseeko writes the buffered bytes first, so it can fail like a write.
    if (::fseeko(open_file(), offset, SEEK_SET) != 0) throw native_file_error(errno, context());
}

std::uint64_t native_file_output_stream::position() const {
    return boost::numeric_cast<std::uint64_t>(::ftello(open_file()));
}

std::uint64_t native_file_output_stream::size() const {
    std::FILE* file = open_file();
    // Buffered bytes are not in the file yet.
    if (std::fflush(file) != 0) throw native_file_error(errno, context());
    struct stat status {};
    if (::fstat(::fileno(file), &status) != 0) throw native_file_error(errno, context());
    return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace zel
