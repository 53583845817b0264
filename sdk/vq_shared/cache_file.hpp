#pragma once
// What both SDK builds' shader caches do to their files: the content hash of
// a shader text, read the same whatever its line ends, and the atomic
// replacement of a cache file, so a short or failed write is never served
// later as bytecode.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vq_gfx {

// FNV-1 over the text with every "\r\n" pair fed as "\n", without building a
// normalised copy; a lone "\r" is fed as it is.
std::uint64_t hash_source_text(std::uint64_t hash, std::string_view text);

// Writes the bytes to `file` through a temporary beside it that replaces the
// file only once every byte has been written; throws std::runtime_error
// "Failed to write file " + shown_name otherwise, leaving neither the
// temporary nor a new file behind.
void write_file_replacing(const std::filesystem::path& file, const void* data, std::size_t size,
                          const std::string& shown_name);

}  // namespace vq_gfx
