#include "platform/umbra/tome.hpp"

#include <stdexcept>
#include <utility>

namespace platform::umbra {
namespace {

constexpr std::uint8_t magic[4] = {'T', 'O', 'M', 'E'};
constexpr std::uint32_t format_version = 1;

// Reads little-endian words and refuses to run past the end, so a truncated
// or hostile file can neither overread nor make us reserve more than it holds.
class word_reader {
public:
    word_reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool read(std::uint32_t& value) {
        if (size_ - offset_ < 4) return false;
        const std::uint8_t* p = data_ + offset_;
        value = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                (std::uint32_t{p[3]} << 24);
        offset_ += 4;
        return true;
    }

    std::size_t words_left() const { return (size_ - offset_) / 4; }
    bool at_end() const { return offset_ == size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

void append_word(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

std::unique_ptr<tome> tome::load(const std::uint8_t* data, std::size_t size) {
    if (!data || size < sizeof magic) return nullptr;
    for (std::size_t i = 0; i < sizeof magic; ++i)
        if (data[i] != magic[i]) return nullptr;
    word_reader reader(data + sizeof magic, size - sizeof magic);
    std::uint32_t version = 0, count = 0;
    if (!reader.read(version) || version != format_version || !reader.read(count)) return nullptr;
    // Every object takes at least two words.
    if (count > reader.words_left() / 2) return nullptr;
    std::vector<std::vector<std::uint32_t>> objects(count);
    for (auto& ids : objects) {
        std::uint32_t id_count = 0;
        if (!reader.read(id_count) || id_count == 0 || id_count > reader.words_left()) return nullptr;
        ids.resize(id_count);
        for (auto& id : ids) reader.read(id);
    }
    if (!reader.at_end()) return nullptr;
    return std::make_unique<tome>(std::move(objects));
}

tome::tome(std::vector<std::vector<std::uint32_t>> object_user_ids) : objects_(std::move(object_user_ids)) {
    for (const auto& ids : objects_)
        if (ids.empty()) throw std::invalid_argument("a visibility tome object needs a user id");
}

std::uint32_t tome::user_id_count(std::uint32_t object) const {
    return static_cast<std::uint32_t>(objects_.at(object).size());
}

std::uint32_t tome::user_id(std::uint32_t object, std::uint32_t index) const {
    return objects_.at(object).at(index);
}

std::vector<std::uint8_t> tome::serialize() const {
    std::vector<std::uint8_t> out(std::begin(magic), std::end(magic));
    append_word(out, format_version);
    append_word(out, object_count());
    for (const auto& ids : objects_) {
        append_word(out, static_cast<std::uint32_t>(ids.size()));
        for (std::uint32_t id : ids) append_word(out, id);
    }
    return out;
}

}  // namespace platform::umbra
