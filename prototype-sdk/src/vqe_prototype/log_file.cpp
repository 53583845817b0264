#include "prototype-sdk/src/vqe_prototype/log_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace vq_std {

namespace {

// Creates the file only when no file of that name exists, so two runs never
// share or truncate one file. False when the name is taken.
bool claim(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor >= 0) {
        ::close(descriptor);
        return true;
    }
    if (errno == EEXIST) return false;
    throw std::runtime_error("Cannot create log file " + path.string() + ": " + std::strerror(errno));
}

std::filesystem::path with_suffix(const std::filesystem::path& path, int number) {
    if (number == 0) return path;
    return path.parent_path() / (path.stem().string() + "_" + std::to_string(number) + path.extension().string());
}

}  // namespace

std::string make_log_file_path(const std::filesystem::path& folder, std::chrono::system_clock::time_point now) {
    std::filesystem::create_directories(folder);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &utc);
    return (folder / ("log_" + std::string(stamp) + ".txt")).string();
}

log_file::log_file(const std::filesystem::path& folder, log_level minimum_level,
                   std::chrono::system_clock::time_point now) {
    const std::filesystem::path first = make_log_file_path(folder, now);
    for (int number = 0;; ++number) {
        path_ = with_suffix(first, number);
        if (claim(path_)) break;
    }
    stream_.open(path_, std::ios::out);
    if (!stream_) throw std::runtime_error("Cannot open log file " + path_.string());
    callback_id_ = add_log_callback([stream = &stream_, minimum_level](log_level level, const std::string& message) {
        const char* text = log_level_text(level);
        if (!text || static_cast<std::int32_t>(level) < static_cast<std::int32_t>(minimum_level)) return;
        *stream << text << ": " << message << '\n';
        stream->flush();
    });
}

log_file::~log_file() {
    remove_log_callback(callback_id_);
    stream_.close();
}

}  // namespace vq_std
