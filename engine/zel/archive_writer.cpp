#include "engine/zel/archive_writer.hpp"

#include <limits>

#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>
#include <zlib.h>

#include "engine/zel/atomic_file_write.hpp"
#include "engine/zel/content_scramble.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/native_file_input_stream.hpp"
#include "engine/zel/native_file_output_stream.hpp"
#include "engine/zel/stream_contents.hpp"

namespace zel {
namespace {

std::string deflate_bytes(const std::string& bytes) {
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(length, '\0');
    const int result = compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                                 reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                                 Z_DEFAULT_COMPRESSION);
    if (result != Z_OK) throw exceptions::any_error((boost::format("zlib compression failed (%1%)") % result).str());
    out.resize(length);
    return out;
}

std::string read_whole_file(const boost::filesystem::path& file) {
    native_file_input_stream stream(file);
    stream_contents contents = read_stream_contents(stream);
    return std::string(reinterpret_cast<const char*>(contents.data.get()), contents.size);
}

}  // namespace

archive_writer::archive_writer(std::uint32_t version) : version_(version) {
    if (version != archive::oldest_version && version != archive::newest_version)
        throw exceptions::any_error((boost::format("Cannot write archive version %1%") % version).str());
}

void archive_writer::add(std::string name, std::string_view bytes, compression mode) {
    entries_.push_back({std::move(name), std::string(bytes), {}, mode});
}

void archive_writer::add_file(std::string name, const boost::filesystem::path& file, compression mode) {
    entries_.push_back({std::move(name), {}, file, mode});
}

void archive_writer::append_varint(std::string& out, std::uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

std::string archive_writer::index_bytes(std::uint32_t version, const std::vector<index_record>& records) {
    std::string out;
    auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    put32(archive::magic);
    put32(version);
    append_varint(out, static_cast<std::uint32_t>(records.size()));
    for (const index_record& r : records) {
        append_varint(out, static_cast<std::uint32_t>(r.name.size()));
        out += r.name;
        put32(r.size);
        if (version == archive::newest_version) put32(r.stored_size);
    }
    return out;
}

void archive_writer::write(const boost::filesystem::path& archive_file) const {
    if (entries_.size() > std::numeric_limits<std::uint32_t>::max())
        throw exceptions::any_error("Too many archive entries");
    const boost::filesystem::path data_file =
        archive_file.parent_path() /
        boost::filesystem::unique_path(archive_file.filename().string() + ".%%%%-%%%%-%%%%.data.tmp");
    std::vector<index_record> records;
    records.reserve(entries_.size());
    try {
        {
            native_file_output_stream data(data_file, false);
            for (const entry& e : entries_) {
                std::string bytes = e.file.empty() ? e.bytes : read_whole_file(e.file);
                if (bytes.size() > std::numeric_limits<std::uint32_t>::max() ||
                    e.name.size() > std::numeric_limits<std::uint32_t>::max())
                    throw exceptions::any_error("Archive entry too large for the format: " + e.name);
                index_record record{e.name, static_cast<std::uint32_t>(bytes.size()), 0};
                content_scramble::scramble(bytes.data(), bytes.size());
                if (version_ == archive::newest_version && e.mode != compression::none && !bytes.empty()) {
                    std::string packed = deflate_bytes(bytes);
                    if (packed.size() <= std::numeric_limits<std::uint32_t>::max() &&
                        (e.mode == compression::always || packed.size() < bytes.size())) {
                        record.stored_size = static_cast<std::uint32_t>(packed.size());
                        bytes = std::move(packed);
                    }
                }
                data.write(bytes.data(), bytes.size());
                records.push_back(std::move(record));
            }
            data.close();
        }
        // The archive appears under its name only when complete: an
        // interrupted or failed write leaves an earlier archive in place
        // instead of a truncated one the engine would refuse to mount.
        write_file_atomically(archive_file, false, [&](native_file_output_stream& out) {
            std::string index = index_bytes(version_, records);
            content_scramble::scramble(index.data(), index.size());
            out.write(index.data(), index.size());
            native_file_input_stream data(data_file);
            std::string piece(1 << 20, '\0');
            while (const std::uint64_t got = data.read(piece.data(), piece.size())) out.write(piece.data(), got);
        });
    } catch (...) {
        boost::system::error_code ignored;
        boost::filesystem::remove(data_file, ignored);
        throw;
    }
    boost::filesystem::remove(data_file);
}

}  // namespace zel
