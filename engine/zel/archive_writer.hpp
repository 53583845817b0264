#pragma once
// Writes content archives that zel::archive mounts: the tool that packs a
// folder, the tests and the demo content all make their archives here, with
// the one content scramble of the engine.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "engine/zel/archive.hpp"

namespace zel {

class archive_writer {
public:
    enum class compression {
        none,          // stored as is
        when_smaller,  // zlib when that saves bytes (version 43 only)
        always,        // zlib even when larger (version 43 only)
    };

    // Version 42 stores every entry as is.
    explicit archive_writer(std::uint32_t version = archive::newest_version);

    // Entries are written in the order added. Names are relative to the
    // content folder the archive will be mounted on, with forward slashes.
    void add(std::string name, std::string_view bytes, compression mode = compression::when_smaller);
    // The file is read when the archive is written.
    void add_file(std::string name, const boost::filesystem::path& file,
                  compression mode = compression::when_smaller);

    // Builds the entries one at a time in a temporary file beside the archive,
    // then writes the index and the data to a second temporary file that is
    // renamed to the archive's name once complete; entries of 4 GiB or more
    // (the format's sizes are 32-bit) throw any_error, and a failed write
    // (a full disk) throws native_file_error and leaves no file behind.
    void write(const boost::filesystem::path& archive_file) const;

    std::size_t entry_count() const { return entries_.size(); }

    // The raw (unscrambled) header and index: for tests and tools that lay
    // out an archive by hand.
    struct index_record {
        std::string name;
        std::uint32_t size = 0;
        std::uint32_t stored_size = 0;
    };
    static std::string index_bytes(std::uint32_t version, const std::vector<index_record>& records);
    static void append_varint(std::string& out, std::uint32_t value);

private:
    struct entry {
        std::string name;
        std::string bytes;
        boost::filesystem::path file;  // read at write time when not empty
        compression mode;
    };
    std::uint32_t version_;
    std::vector<entry> entries_;
};

}  // namespace zel
