#include "engine/zel/native_file_input_stream.hpp"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

#include <boost/filesystem/operations.hpp>

#include "engine/zel/io_exception.hpp"

namespace zel {

native_file_input_stream::native_file_input_stream(const boost::filesystem::path& path)
    : path_(path), resolved_path_(boost::filesystem::absolute(path)) {
    errno = 0;
    // "e": the descriptor must not leak into programs this process starts.
    file_ = std::fopen(resolved_path_.c_str(), "rbe");
    if (!file_) {
        const int error = errno;
        if (error != 0) throw native_file_error(error, "attempt_open()", context());
        throw native_file_error(errno, context());
    }
    // A folder opens for reading here but is not a file; report it at the
    // open like the platform the format was made on does.
    struct stat status {};
    if (::fstat(::fileno(file_), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        throw native_file_error(EISDIR, "attempt_open()", context());
    }
}

native_file_input_stream::~native_file_input_stream() {
    if (file_) std::fclose(file_);
}

std::uint64_t native_file_input_stream::read(void* buffer, std::uint64_t count) {
    const std::size_t got = std::fread(buffer, 1, count, file_);
    if (std::ferror(file_)) throw native_file_error(errno, context());
    return got;
}

std::uint64_t native_file_input_stream::skip(std::uint64_t count) {
    const std::uint64_t at = position();
    const std::uint64_t total = size();
    const std::uint64_t n = at >= total ? 0 : std::min(count, total - at);
    seek(at + n);
    return n;
}

std::shared_ptr<exceptions::context> native_file_input_stream::context() const {
    return std::make_shared<exceptions::file_path_context>(resolved_path_);
}

void native_file_input_stream::seek(std::uint64_t position) {
    if (position > static_cast<std::uint64_t>(INT64_MAX) ||
        ::fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0)
        throw native_file_error(position > static_cast<std::uint64_t>(INT64_MAX) ? EINVAL : errno, context());
}

std::uint64_t native_file_input_stream::position() const {
    const off_t at = ::ftello(file_);
    if (at < 0) throw native_file_error(errno, context());
    return static_cast<std::uint64_t>(at);
}

std::uint64_t native_file_input_stream::size() const {
    if (!file_) throw native_file_error("File open failed", context());
    struct stat status {};
    if (::fstat(::fileno(file_), &status) != 0) throw native_file_error(errno, context());
    return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace zel
