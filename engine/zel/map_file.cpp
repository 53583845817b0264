#include "engine/zel/map_file.hpp"

#include <algorithm>
#include <string_view>

#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>

#include "engine/zel/logging/log.hpp"
#include "engine/zel/native_file_input_stream.hpp"

namespace zel::runtime_info {

namespace {

// A window onto a file: the bytes from `position` on, at most `capacity`.
class file_buffer {
public:
    file_buffer(const boost::filesystem::path& path, std::size_t capacity, std::uint64_t position)
        : bytes_(capacity), stream_(path) {
        move_to(position);
    }

    // Starts the window at `position` and fills it; past the end of the file
    // the window is empty.
    void move_to(std::uint64_t position) {
        position_ = position;
        count_ = 0;
        if (position >= stream_.size()) return;
        stream_.seek(position);
        count_ = static_cast<std::size_t>(stream_.read(bytes_.data(), bytes_.size()));
    }

    bool empty() const { return count_ == 0; }
    std::uint64_t position() const { return position_; }
    std::uint64_t end() const { return position_ + count_; }
    // The window's bytes from file position `from` on.
    std::string_view from(std::uint64_t from) const {
        return {bytes_.data() + (from - position_), static_cast<std::size_t>(end() - from)};
    }

private:
    std::vector<char> bytes_;
    std::uint64_t position_ = 0;
    std::size_t count_ = 0;
    native_file_input_stream stream_;
};

bool is_line_end(char c) { return c == '\r' || c == '\n'; }
bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One line of the map: its text up to the line end, the position of the
// next line, and its first three tokens.
struct parsed_line {
    bool complete = false;  // a line end lies within the window
    std::string_view text;
    std::uint64_t next = 0;
    std::string_view tokens[3];
    int token_count = 0;

    // The third token as a hexadecimal number.
    bool third_as_hex(std::uint64_t& value) const {
        if (token_count < 3 || tokens[2].empty()) return false;
        value = 0;
        for (char c : tokens[2]) {
            const int v = hex_value(c);
            if (v < 0) return false;
            value = (value << 4) | static_cast<std::uint64_t>(v);
        }
        return true;
    }
};

parsed_line parse_line(const file_buffer& buffer, std::uint64_t position) {
    parsed_line line;
    const std::string_view rest = buffer.from(position);
    const auto end = std::find_if(rest.begin(), rest.end(), is_line_end);
    if (end == rest.end()) return line;
    line.complete = true;
    std::size_t length = static_cast<std::size_t>(end - rest.begin());
    line.text = rest.substr(0, length);
    // CR LF, LF CR, CR CR and LF LF all end one line.
    std::size_t next = length + 1;
    if (next < rest.size() && is_line_end(rest[next])) ++next;
    line.next = position + next;

    // Runs of separators part tokens; a token counts only once a separator
    // follows it, which the line end guarantees for the last one.
    const std::string_view range = rest.substr(0, next);
    std::size_t i = 0;
    while (line.token_count < 3) {
        while (i < range.size() && is_separator(range[i])) ++i;
        const std::size_t token_start = i;
        while (i < range.size() && !is_separator(range[i])) ++i;
        if (i == range.size()) break;
        line.tokens[line.token_count++] = range.substr(token_start, i - token_start);
    }
    return line;
}

std::uint64_t parse_hex_prefix(std::string_view text) {
    std::uint64_t value = 0;
    for (char c : text) {
        const int v = hex_value(c);
        if (v < 0) break;
        value = (value << 4) | static_cast<std::uint64_t>(v);
    }
    return value;
}

constexpr std::size_t scan_window = 1048576;
constexpr std::size_t name_window = 4096;
constexpr std::string_view preferred_marker = "Preferred load address is ";

}  // namespace

map_file::map_file(std::shared_ptr<basic_module_info> module) : module_(std::move(module)) {}

boost::filesystem::path map_path_for(const boost::filesystem::path& module_path,
                                     const boost::filesystem::path& initial_folder) {
    const boost::filesystem::path file_name = module_path.stem().string() + ".map";
    const boost::filesystem::path candidate = module_path.parent_path() / file_name;
    boost::system::error_code ec;
    const auto status = boost::filesystem::status(candidate, ec);
    if (ec || status.type() == boost::filesystem::file_not_found || status.type() == boost::filesystem::status_error)
        return boost::filesystem::absolute(file_name, initial_folder);
    return candidate;
}

boost::filesystem::path map_file::map_path() const {
    return map_path_for(module_->path(), boost::filesystem::initial_path());
}

void map_file::read_symbols(const boost::filesystem::path& path) {
    path_ = path;
    file_buffer buffer(path, scan_window, 0);
    preferred_load_address_ = 0;
    bool in_publics = false;
    std::uint64_t position = 0;
    while (!buffer.empty()) {
        const parsed_line line = parse_line(buffer, position);
        if (!line.complete) {
            // A window that already starts at this line and still holds no
            // line end cannot advance: a final line without a line end, or
            // one longer than the window, ends the scan.
            if (buffer.position() == position) break;
            buffer.move_to(position);
            continue;
        }
        const std::uint64_t line_offset = position;
        position = line.next;

        std::uint64_t address = 0;
        if (!line.third_as_hex(address)) {
            if (const auto at = line.text.find(preferred_marker); at != std::string_view::npos)
                preferred_load_address_ = parse_hex_prefix(line.text.substr(at + preferred_marker.size()));
            if (line.text.find("Publics by Value") != std::string_view::npos &&
                line.text.find("Rva+Base") != std::string_view::npos)
                in_publics = true;
        } else if (in_publics && address >= preferred_load_address_) {
            // Below the preferred address lie absolute symbols, not code.
            symbols_.push_back({line_offset, address, 0});
        }
    }
    logging::log(boost::str(boost::format("%1% symbols read from %2%") % symbols_.size() % path.string()));
}

void map_file::apply_fixup(std::uint64_t preferred, std::uint64_t actual) {
    const std::uint64_t difference = actual - preferred;
    for (entry& e : symbols_) e.start += difference;
    logging::log(boost::str(boost::format("applied fixup of %1% to entries read from %2%") %
                            static_cast<std::int64_t>(difference) % path_.string()));
}

void map_file::keep_sized_symbols() {
    std::sort(symbols_.begin(), symbols_.end(), [](const entry& a, const entry& b) { return a.start < b.start; });
    std::vector<entry> kept;
    kept.reserve(symbols_.size());
    for (std::size_t i = 0; i + 1 < symbols_.size(); ++i) {
        entry e = symbols_[i];
        e.end = symbols_[i + 1].start;
        if (e.end != e.start) kept.push_back(e);
    }
    symbols_ = std::move(kept);
    logging::log(boost::str(boost::format("%1% symbols with non zero length found from %2%") % symbols_.size() %
                            path_.string()));
}

symbol_info map_file::symbol_at(std::uint64_t address) const {
    const auto covers = [address](const entry& e) { return e.start <= address && address < e.end; };
    auto it = std::lower_bound(symbols_.begin(), symbols_.end(), address,
                               [](const entry& e, std::uint64_t a) { return e.start < a; });
    const entry* found = nullptr;
    if (it != symbols_.end() && covers(*it))
        found = &*it;
    else if (it != symbols_.begin() && covers(*std::prev(it)))
        found = &*std::prev(it);
    if (!found) return {address, address, {}};
    return {found->start, found->end, symbol_name(found->line_offset)};
}

std::string map_file::symbol_name(std::uint64_t line_offset) const {
    std::lock_guard lock(names_mutex_);
    if (auto it = name_cache_.find(line_offset); it != name_cache_.end()) return it->second;
    file_buffer buffer(path_, name_window, line_offset);
    std::string name;
    if (!buffer.empty()) {
        const parsed_line line = parse_line(buffer, line_offset);
        if (line.token_count >= 2) name = std::string(line.tokens[1]);
    }
    name_cache_.emplace(line_offset, name);
    return name;
}

}  // namespace zel::runtime_info
