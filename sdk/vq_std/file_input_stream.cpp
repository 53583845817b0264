#include "sdk/vq_std/file_input_stream.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/zel/content_scramble.hpp"
#include "sdk/vq_std/archive.hpp"
#include "sdk/vq_std/compressed_native_file_input_stream.hpp"
#include "sdk/vq_std/file_system.hpp"
#include "sdk/vq_std/native_file_input_stream.hpp"
#include "sdk/vq_std/windows_path.hpp"

namespace vq_std {

struct file_input_stream::record {
    std::filesystem::path path;
    std::filesystem::path absolute_path;
    std::unique_ptr<bounded_input_stream> inner;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    bool scrambled = false;

    std::uint64_t remaining() const { return size - position; }
};

file_input_stream::file_input_stream(const std::filesystem::path& path) : record_(std::make_unique<record>()) {
    record& r = *record_;
    r.path = path;
    r.absolute_path = absolute_native_path(path);

    if (const auto hit = find_in_mounted_archives(r.absolute_path)) {
        const archive_entry& entry = *hit->entry;
        if (entry.compressed_size != 0)
            r.inner = std::make_unique<compressed_native_file_input_stream>(hit->source->file(), entry.size,
                                                                            entry.compressed_size, entry.offset);
        else
            r.inner = std::make_unique<native_file_input_stream>(hit->source->file());
        r.offset = entry.offset;
        r.size = entry.size;
        r.scrambled = entry.scrambled;
        r.inner->seek(r.offset);
        return;
    }
    if (allow_loose_files) {
        r.inner = std::make_unique<native_file_input_stream>(path);
        r.size = r.inner->size();
        return;
    }
    throw std::runtime_error("File " + path.string() + " not found");
}

file_input_stream::~file_input_stream() = default;

std::uint64_t file_input_stream::read(void* buffer, std::uint64_t size) {
    record& r = *record_;
    const std::uint64_t delivered = r.inner->read(buffer, std::min(size, r.remaining()));
    r.position += delivered;
    if (r.scrambled) zel::content_scramble::unscramble(buffer, static_cast<std::size_t>(delivered));
    return delivered;
}

std::uint64_t file_input_stream::skip(std::uint64_t count) {
    record& r = *record_;
    const std::uint64_t skipped = r.inner->skip(std::min(count, r.remaining()));
    r.position += skipped;
    return skipped;
}

void file_input_stream::seek(std::uint64_t position) {
    record& r = *record_;
    if (position > r.size) throw std::runtime_error("Attempted to seek past end of file");
    r.inner->seek(position + r.offset);
    r.position = position;
}

std::uint64_t file_input_stream::position() const {
    const record& r = *record_;
    const std::uint64_t inner = r.inner->position();
    if (inner < r.offset || inner - r.offset > r.size) throw std::runtime_error("Invalid file position");
    return inner - r.offset;
}

std::uint64_t file_input_stream::size() const { return record_->size; }

}  // namespace vq_std
