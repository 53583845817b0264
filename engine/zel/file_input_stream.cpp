#include "engine/zel/file_input_stream.hpp"

#include <algorithm>
#include <cerrno>

#include <boost/filesystem/operations.hpp>

#include "engine/zel/archive.hpp"
#include "engine/zel/compressed_native_file_input_stream.hpp"
#include "engine/zel/content_scramble.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "platform/win32/win32.hpp"

namespace zel {

namespace detail {

struct file_input_stream_impl {
    boost::filesystem::path path;
    boost::filesystem::path resolved_path;
    std::unique_ptr<bounded_input_stream> source;
    // The source when it is an unpacked entry, which unscrambles as it copies.
    compressed_native_file_input_stream* unpacked = nullptr;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    bool scrambled = false;
};

}  // namespace detail

namespace {

const archive_entry* find_in_mounted(const boost::filesystem::path& resolved, const archive** owner) {
    for (auto it = mounted_archives.rbegin(); it != mounted_archives.rend(); ++it) {
        if (const archive_entry* entry = (*it)->find(resolved)) {
            if (owner) *owner = *it;
            return entry;
        }
    }
    return nullptr;
}

std::unique_ptr<detail::file_input_stream_impl> open(const boost::filesystem::path& path) {
    auto impl = std::make_unique<detail::file_input_stream_impl>();
    impl->path = path;
    impl->resolved_path = resolve_content_path(path);

    const archive* owner = nullptr;
    if (const archive_entry* entry = find_in_mounted(impl->resolved_path, &owner)) {
        impl->offset = entry->offset;
        if (entry->stored_size > 0) {
            auto unpacked = std::make_unique<compressed_native_file_input_stream>(owner->path(), entry->offset,
                                                                                  entry->size, entry->stored_size);
            impl->unpacked = unpacked.get();
            impl->source = std::move(unpacked);
        } else {
            impl->source = std::make_unique<native_file_input_stream>(owner->path());
        }
        impl->size = entry->size;
        impl->scrambled = true;
        impl->source->seek(impl->offset);
        return impl;
    }
    if (allow_loose_files) {
        // The resolved form, so content written with backslashes also opens
        // loose on this platform.
        impl->source = std::make_unique<native_file_input_stream>(impl->resolved_path);
        impl->size = impl->source->size();
        return impl;
    }
    char text[1024];
    strerror_s(text, sizeof text, ENOENT);
    throw exceptions::any_error(std::make_shared<exceptions::file_path_context>(impl->resolved_path), text);
}

}  // namespace

boost::filesystem::path resolve_content_path(const boost::filesystem::path& path) {
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return boost::filesystem::absolute(boost::filesystem::path(text)).lexically_normal();
}

bool file_exists(const boost::filesystem::path& path) {
    const boost::filesystem::path resolved = resolve_content_path(path);
    if (find_in_mounted(resolved, nullptr)) return true;
    if (!allow_loose_files) return false;
    boost::system::error_code error;
    const auto status = boost::filesystem::status(resolved, error);
    return status.type() != boost::filesystem::status_error && status.type() != boost::filesystem::file_not_found;
}

file_input_stream::file_input_stream(const boost::filesystem::path& path) : impl_(open(path)) {}

file_input_stream::~file_input_stream() = default;

std::uint64_t file_input_stream::read(void* buffer, std::uint64_t count) {
    const std::uint64_t n = std::min(count, impl_->size - impl_->position);
    if (n == 0) return 0;
    if (impl_->unpacked) {
        const std::uint64_t got = impl_->unpacked->read_unscrambled(buffer, n);
        impl_->position += got;
        return got;
    }
    const std::uint64_t got = impl_->source->read(buffer, n);
    impl_->position += got;
    if (impl_->scrambled) content_scramble::unscramble(buffer, got);
    return got;
}

std::uint64_t file_input_stream::skip(std::uint64_t count) {
    const std::uint64_t passed = impl_->source->skip(std::min(count, impl_->size - impl_->position));
    impl_->position += passed;
    return passed;
}

std::shared_ptr<exceptions::context> file_input_stream::context() const {
    return std::make_shared<exceptions::file_path_context>(impl_->resolved_path);
}

void file_input_stream::seek(std::uint64_t position) {
    if (position > impl_->size) throw exceptions::any_error("Attempted to seek past end of file");
    impl_->source->seek(position + impl_->offset);
    impl_->position = position;
}

std::uint64_t file_input_stream::position() const {
    const std::uint64_t at = impl_->source->position();
    if (at < impl_->offset || at - impl_->offset > impl_->size) throw exceptions::any_error("Invalid file position");
    return at - impl_->offset;
}

std::uint64_t file_input_stream::size() const { return impl_->size; }

}  // namespace zel
