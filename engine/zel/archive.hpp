#pragma once
// Content archives: one file holding many content files, each stored
// scrambled and optionally zlib-compressed, mounted over a content folder so
// that its entries open by path as if they were loose files.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>

#include <boost/filesystem/path.hpp>

namespace zel {

struct archive_entry {
    std::uint64_t offset = 0;       // absolute offset of the stored bytes in the archive file
    std::uint64_t size = 0;         // bytes the entry delivers
    std::uint64_t stored_size = 0;  // compressed bytes stored; 0 = stored as is
};

class archive {
public:
    // "ZARC" with its first character as the most significant byte.
    static constexpr std::uint32_t magic = 0x5A415243u;
    static constexpr std::uint32_t oldest_version = 42;  // entries stored as is
    static constexpr std::uint32_t newest_version = 43;  // entries may be compressed
    // Deflate cannot expand one stored byte into more than this many bytes,
    // so an entry claiming more was forged and is refused before any buffer
    // is sized from it.
    static constexpr std::uint64_t max_inflate_ratio = 1032;

    // Reads the index and mounts the archive; the content folder prefixes
    // every entry's name. A failed construction leaves nothing mounted.
    archive(const boost::filesystem::path& archive_file, const boost::filesystem::path& content_folder);
    // Unmounts the archive.
    ~archive();
    archive(const archive&) = delete;
    archive& operator=(const archive&) = delete;

    // The entry for a resolved (absolute, normalised) content path, or null.
    const archive_entry* find(const boost::filesystem::path& resolved_path) const;

    const boost::filesystem::path& path() const { return path_; }
    const std::map<std::string, archive_entry>& entries() const { return entries_; }

private:
    boost::filesystem::path path_;
    std::map<std::string, archive_entry> entries_;
    std::list<archive*>::iterator mount_position_;
};

// The mounted archives in mount order; lookups walk it from the back, so a
// later mount overrides the same path in earlier ones. Mounting happens on
// the main thread at start-up, before content is opened.
extern std::list<archive*> mounted_archives;

// When false, a path that no mounted archive holds cannot be opened.
extern bool allow_loose_files;

// The lookup form of a content path: forward slashes only and ASCII letters
// in lower case, whatever the locale.
std::string archive_key(std::string_view path_text);

}  // namespace zel
