#pragma once
// Content archives: one file whose scrambled header and directory list the
// entries stored back to back after it. Creating an archive object mounts it
// (its entries become visible below the mount folder); destroying it unmounts
// it. Lookups walk the mounted archives from the newest to the oldest.
//
// Layout after unscrambling, little-endian: magic 0x5A415243, version (42, 43
// or 84), entry count (LEB128), then per entry: name length (LEB128), name
// bytes, size (u32) and, in version 43 only, compressed size (u32). Entries of
// versions 42 and 43 are scrambled; a non-zero compressed size means the
// stored bytes are one zlib stream of the (scrambled) contents.
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vq_std {

inline constexpr std::uint32_t archive_magic = 0x5A415243;

enum archive_version : std::uint32_t {
    archive_version_scrambled = 42,
    archive_version_compressed = 43,
    archive_version_plain = 84,
};

struct archive_entry {
    // Absolute byte offset of the stored bytes in the archive file.
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    // Size of the stored zlib stream; 0 when the entry is stored plainly.
    std::uint64_t compressed_size = 0;
    bool scrambled = false;
};

class archive {
public:
    // Reads the header and directory and mounts the archive at `mount_folder`.
    // Throws std::runtime_error "Not an archive file", "Incorrect archive file
    // version (%u)", "EOF reached" when the directory (a name included) runs
    // past the end of the file, or "Corrupt archive directory in " + the path
    // when the entries describe more bytes than the file holds; an archive
    // that fails is not mounted.
    archive(const std::filesystem::path& archive_file, const std::filesystem::path& mount_folder);
    ~archive();
    archive(const archive&) = delete;
    archive& operator=(const archive&) = delete;

    // The entry at `absolute_path` (any letter case, either separator, runs of
    // separators), or null.
    const archive_entry* find(const std::filesystem::path& absolute_path) const;

    const std::filesystem::path& file() const { return file_; }
    const std::map<std::string, archive_entry>& entries() const { return entries_; }

private:
    std::filesystem::path file_;
    // Keyed by the lower-case absolute path with '/' separators.
    std::map<std::string, archive_entry> entries_;
    std::list<archive*>::iterator place_;
};

// Every mounted archive, oldest first. Written only while the program starts
// and ends; read by any number of threads in between.
extern std::list<archive*> mounted_archives;

struct archive_hit {
    const archive* source;
    const archive_entry* entry;
};

// The newest mounted archive that holds `absolute_path`.
std::optional<archive_hit> find_in_mounted_archives(const std::filesystem::path& absolute_path);

// The key text both sides of a lookup are compared in: ASCII lower case, '/'
// separators, runs of separators collapsed.
std::string archive_key_text(std::string_view text);

}  // namespace vq_std
