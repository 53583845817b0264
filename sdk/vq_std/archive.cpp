#include "sdk/vq_std/archive.hpp"

#include <algorithm>
#include <stdexcept>

#include "sdk/vq_shared/format_message.hpp"
#include "sdk/vq_std/compressed_native_file_input_stream.hpp"
#include "sdk/vq_std/data_input_stream.hpp"
#include "sdk/vq_std/encrypted_input_stream.hpp"
#include "sdk/vq_std/native_file_input_stream.hpp"
#include "sdk/vq_std/windows_path.hpp"

namespace vq_std {

std::list<archive*> mounted_archives;

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

[[noreturn]] void corrupt(const std::filesystem::path& file) {
    throw std::runtime_error("Corrupt archive directory in " + file.string());
}

// Unsigned LEB128 of at most five bytes (32 bits of payload and a little more).
std::uint64_t read_leb128(data_input_stream& in, const std::filesystem::path& file) {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        std::uint8_t byte = 0;
        in.read_uint8(byte);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
    }
    corrupt(file);
}

std::string mount_prefix(const std::filesystem::path& mount_folder) {
    std::string prefix = absolute_native_path(mount_folder).string();
    std::replace(prefix.begin(), prefix.end(), '\\', '/');
    std::transform(prefix.begin(), prefix.end(), prefix.begin(), ascii_lower);
    if (prefix.ends_with('.')) prefix.pop_back();
    if (!prefix.empty() && !prefix.ends_with('/')) prefix += '/';
    return prefix;
}

}  // namespace

std::string archive_key_text(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    for (char c : text) {
        c = c == '\\' ? '/' : ascii_lower(c);
        if (c == '/' && key.ends_with('/')) continue;
        key += c;
    }
    return key;
}

archive::archive(const std::filesystem::path& archive_file, const std::filesystem::path& mount_folder)
    : file_(archive_file) {
    native_file_input_stream file(archive_file);
    encrypted_input_stream unscrambled(file);
    data_input_stream in(unscrambled, little_endian);
    const std::uint64_t file_size = file.size();

    std::uint32_t magic = 0;
    in.read_uint32(magic);
    if (magic != archive_magic) throw std::runtime_error("Not an archive file");
    std::uint32_t version = 0;
    in.read_uint32(version);
    if (version != archive_version_scrambled && version != archive_version_compressed &&
        version != archive_version_plain)
        throw std::runtime_error(format_message("Incorrect archive file version (%u)", version));

    const std::string prefix = mount_prefix(mount_folder);
    // Every entry takes at least five directory bytes, so a forged count runs
    // into the end of the file long before it could matter; nothing is sized
    // from it.
    const std::uint64_t count = read_leb128(in, archive_file);
    std::uint64_t running_offset = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t name_length = read_leb128(in, archive_file);
        // A name longer than the rest of the file ends the directory early;
        // refuse it before it sizes an allocation.
        if (name_length > file_size - file.position()) throw std::runtime_error("EOF reached");
        std::string name(name_length, '\0');
        if (in.read(name.data(), name_length) != name_length) throw std::runtime_error("EOF reached");

        archive_entry entry;
        std::uint32_t size = 0;
        in.read_uint32(size);
        entry.size = size;
        if (version == archive_version_compressed) {
            std::uint32_t compressed_size = 0;
            in.read_uint32(compressed_size);
            entry.compressed_size = compressed_size;
            if (compressed_size && size > inflated_size_limit(compressed_size)) corrupt(archive_file);
        }
        entry.scrambled = version != archive_version_plain;
        entry.offset = running_offset;
        // A plainly stored entry of version 43 (compressed size 0) still takes
        // its size in the data area; skipping only the compressed size would
        // make the next entry overlap it.
        running_offset += entry.compressed_size ? entry.compressed_size : entry.size;

        std::string key = archive_key_text(name);
        // Entry names are relative to the mount folder; a leading separator
        // must not lift an entry out of it.
        const std::size_t first = key.find_first_not_of('/');
        key.erase(0, first == std::string::npos ? key.size() : first);
        entries_.try_emplace(prefix + key, entry);
    }

    const std::uint64_t data_start = file.position();
    if (running_offset > file_size - data_start) corrupt(archive_file);
    for (auto& [key, entry] : entries_) entry.offset += data_start;

    place_ = mounted_archives.insert(mounted_archives.end(), this);
}

archive::~archive() { mounted_archives.erase(place_); }

const archive_entry* archive::find(const std::filesystem::path& absolute_path) const {
    const auto found = entries_.find(archive_key_text(absolute_path.string()));
    return found == entries_.end() ? nullptr : &found->second;
}

std::optional<archive_hit> find_in_mounted_archives(const std::filesystem::path& absolute_path) {
    for (auto it = mounted_archives.rbegin(); it != mounted_archives.rend(); ++it)
        if (const archive_entry* entry = (*it)->find(absolute_path)) return archive_hit{*it, entry};
    return std::nullopt;
}

}  // namespace vq_std
