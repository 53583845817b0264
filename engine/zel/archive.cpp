#include "engine/zel/archive.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>

#include "engine/zel/content_scramble.hpp"
#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/native_file_input_stream.hpp"

namespace zel {

std::list<archive*> mounted_archives;
bool allow_loose_files = true;

namespace {

// Unscrambles what it reads; exists only while an index is read.
class encrypted_input_stream : public filter_input_stream {
public:
    using filter_input_stream::filter_input_stream;
    std::uint64_t read(void* buffer, std::uint64_t count) override {
        const std::uint64_t got = source().read(buffer, count);
        content_scramble::unscramble(buffer, got);
        return got;
    }
};

std::string folder_key_prefix(const boost::filesystem::path& content_folder) {
    std::string prefix = archive_key(boost::filesystem::absolute(content_folder).lexically_normal().string());
    if (!prefix.empty() && prefix.back() == '.') prefix.pop_back();
    if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
    return prefix;
}

}  // namespace

std::string archive_key(std::string_view path_text) {
    std::string key(path_text);
    for (char& c : key) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

archive::archive(const boost::filesystem::path& archive_file, const boost::filesystem::path& content_folder)
    : path_(archive_file.lexically_normal()) {
    logging::log("Opening archive " + path_.string());
    logging::scoped_indent indent;

    native_file_input_stream file(path_);
    encrypted_input_stream decoded(file);
    data_input_stream data(decoded, 1, false);
    const std::uint64_t file_size = file.size();

    std::uint32_t magic_read = 0;
    data.read_value(magic_read);
    if (magic_read != magic) throw exceptions::any_error(data.context(), "Not an archive file");
    std::uint32_t version = 0;
    data.read_value(version);
    if (version != oldest_version && version != newest_version)
        throw exceptions::any_error(data.context(),
                                    (boost::format("Incorrect archive file version (%1%, expected %2%)") % version %
                                     oldest_version)
                                        .str());

    // Every number below comes from the file, so each is checked against
    // what the file can hold before it sizes anything.
    const std::uint32_t count = data.read_varint();
    const std::uint64_t smallest_record = version == newest_version ? 9 : 5;
    if (count > (file_size - file.position()) / smallest_record)
        throw exceptions::any_error(
            data.context(), (boost::format("Archive index lists %1% entries, more than the file can hold") % count).str());

    const std::string prefix = folder_key_prefix(content_folder);
    std::uint64_t running_offset = 0;
    std::string name;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t name_length = data.read_varint();
        if (name_length > file_size - file.position()) throw eof_reached("read", name_length, data.context());
        name.assign(name_length, '\0');
        data.read_fully(name.data(), name_length);
        std::uint32_t size = 0;
        std::uint32_t stored_size = 0;
        data.read_value(size);
        if (version == newest_version) data.read_value(stored_size);
        std::string key = prefix + archive_key(name);
        if (stored_size > 0 && size > stored_size * max_inflate_ratio)
            throw exceptions::any_error(
                data.context(),
                (boost::format("Archive entry %1% claims more bytes than its stored data can unpack to") % key).str());
        entries_.emplace(std::move(key), archive_entry{running_offset, size, stored_size});
        // An entry stored as is occupies its size also in version 43; only a
        // compressed entry occupies its stored size.
        running_offset += stored_size > 0 ? stored_size : size;
    }

    const std::uint64_t index_end = file.position();
    for (auto& [key, entry] : entries_) {
        entry.offset += index_end;
        const std::uint64_t stored = entry.stored_size > 0 ? entry.stored_size : entry.size;
        if (entry.offset > file_size || stored > file_size - entry.offset)
            throw exceptions::any_error(
                data.context(), (boost::format("Archive entry %1% lies past the end of the file") % key).str());
    }

    mounted_archives.push_back(this);
    mount_position_ = std::prev(mounted_archives.end());
}

archive::~archive() { mounted_archives.erase(mount_position_); }

const archive_entry* archive::find(const boost::filesystem::path& resolved_path) const {
    const auto found = entries_.find(archive_key(resolved_path.string()));
    return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace zel
