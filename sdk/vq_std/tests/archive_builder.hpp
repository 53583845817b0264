#pragma once
// Writes small content archives for the tests, and forged ones: every field
// the reader trusts can be overridden.
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/zel/content_scramble.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "sdk/vq_std/archive.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk/vq_std/file_system.hpp"

namespace vq_std::testing {

using vq_shared::testing::error_of;
using zel::testing::temp_folder;

inline std::string zlib_compress(const std::string& data) {
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(length);
    return out;
}

inline std::string scrambled(std::string data) {
    zel::content_scramble::scramble(data.data(), data.size());
    return data;
}

inline void put_u32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void put_leb128(std::string& out, std::uint64_t value) {
    do {
        std::uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value) byte |= 0x80;
        out += static_cast<char>(byte);
    } while (value);
}

struct archive_builder {
    struct entry {
        std::string name;
        std::string contents;
        bool compress = false;
        // Overrides of what the directory declares.
        std::optional<std::uint64_t> name_length;
        std::optional<std::uint32_t> size;
        std::optional<std::uint32_t> compressed_size;
        // Overrides of the bytes stored in the data area.
        std::optional<std::string> stored;
    };

    std::uint32_t version;
    std::uint32_t magic = archive_magic;
    std::optional<std::uint64_t> count;
    std::vector<entry> entries;

    explicit archive_builder(std::uint32_t version_) : version(version_) {}

    archive_builder& add(std::string name, std::string contents, bool compress = false) {
        entries.push_back({std::move(name), std::move(contents), compress, {}, {}, {}, {}});
        return *this;
    }

    // What the data area holds for an entry: contents scrambled unless the
    // version stores them plainly, then compressed when asked.
    std::string stored_bytes(const entry& e) const {
        if (e.stored) return *e.stored;
        std::string bytes = version == archive_version_plain ? e.contents : scrambled(e.contents);
        return e.compress ? zlib_compress(bytes) : bytes;
    }

    std::string bytes() const {
        std::string directory;
        put_u32(directory, magic);
        put_u32(directory, version);
        put_leb128(directory, count.value_or(entries.size()));
        std::string data;
        for (const entry& e : entries) {
            const std::string stored = stored_bytes(e);
            put_leb128(directory, e.name_length.value_or(e.name.size()));
            directory += e.name;
            put_u32(directory, e.size.value_or(static_cast<std::uint32_t>(e.contents.size())));
            if (version == archive_version_compressed)
                put_u32(directory, e.compressed_size.value_or(e.compress ? static_cast<std::uint32_t>(stored.size())
                                                                         : 0));
            data += stored;
        }
        return scrambled(directory) + data;
    }

    std::filesystem::path write(const std::filesystem::path& file) const {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const std::string all = bytes();
        out.write(all.data(), static_cast<std::streamsize>(all.size()));
        return file;
    }
};

// Sets the loose-file switch for one test and restores it afterwards.
class scoped_loose_files {
public:
    explicit scoped_loose_files(bool allowed) : previous_(allow_loose_files) { allow_loose_files = allowed; }
    ~scoped_loose_files() { allow_loose_files = previous_; }
    scoped_loose_files(const scoped_loose_files&) = delete;
    scoped_loose_files& operator=(const scoped_loose_files&) = delete;

private:
    bool previous_;
};

inline void write_file(const std::filesystem::path& file, const std::string& contents) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

inline std::string read_raw(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vq_std::testing
