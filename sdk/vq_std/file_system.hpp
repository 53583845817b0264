#pragma once
// The SDK's file layer: paths are looked up in the mounted content archives
// first, newest first, and only then, when the program allows loose files,
// on disk.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace vq_std {

// Set once by the program before any file is opened; false until then.
extern bool allow_loose_files;

struct file_buffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::uint64_t size = 0;
};

// Where a file's bytes lie, for loaders that read them themselves.
struct file_loading_info {
    std::filesystem::path path;  // the path asked for
    std::filesystem::path file;  // the file that holds the bytes
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t compressed_size = 0;  // 0 when stored plainly
    bool scrambled = false;
};

// True when an archive holds the path or, with loose files allowed, anything
// (a folder too) exists there.
bool file_exists(const std::filesystem::path& path);

// The whole contents, unscrambled.
std::string read_file_to_string(const std::filesystem::path& path);
file_buffer read_file_to_buffer(const std::filesystem::path& path);

// Fills `out` and returns true when the file is found; leaves it untouched
// and returns false otherwise.
bool get_file_loading_info(const std::filesystem::path& path, file_loading_info& out);

// Creates the folder (Windows path text or native) and every missing parent;
// failures are ignored, as callers check for the files they write.
void create_directories(const std::string& path);

}  // namespace vq_std
