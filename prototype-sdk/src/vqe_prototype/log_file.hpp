#pragma once
// One log file per run: every message at or above the minimum level as a
// line "LEVEL: message", flushed at once.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "prototype-sdk/src/vqe_prototype/logger.hpp"

namespace vq_std {

// Creates the folder and its missing parents (throwing the filesystem error
// when that fails) and returns the folder joined with "log_" + the UTC time
// stamp "%Y%m%d%H%M%S" + ".txt".
std::string make_log_file_path(const std::filesystem::path& folder,
                               std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

class log_file {
public:
    // Opens a new file at make_log_file_path and registers its callback. An
    // existing file is never replaced: a second run in the same second writes
    // "log_<stamp>_1.txt", then "_2", ... A file that cannot be created
    // throws std::runtime_error naming its path, and nothing is registered.
    log_file(const std::filesystem::path& folder, log_level minimum_level,
             std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
    // Removes the callback, then closes the file.
    ~log_file();
    log_file(const log_file&) = delete;
    log_file& operator=(const log_file&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::fstream stream_;
    std::int32_t callback_id_ = -1;
};

}  // namespace vq_std
