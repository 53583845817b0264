#include "platform/dxc/shader_container.hpp"

#include <cstring>

#include "platform/dxc/dxc.hpp"

namespace platform::dxc {
namespace {

constexpr std::uint32_t container_magic = make_dxc_fourcc('Z', 'S', 'H', 'C');
// Version 2 added the digest word, so damaged code in a well-formed
// container (a corrupt cache file) is refused as well.
constexpr std::uint32_t container_version = 2;
constexpr std::size_t digest_offset = 12;
constexpr std::size_t header_size = 16;
// A ceiling far above anything the compiler writes, so a damaged count
// cannot make the reader reserve absurd amounts of memory.
constexpr std::uint32_t max_parts = 64;

void put_word(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::size_t padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

// FNV-1a over every byte but the digest word itself.
std::uint32_t container_digest(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        if (i == digest_offset) i = header_size;
        if (i >= size) break;
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

}  // namespace

std::uint32_t shader_container_digest(const void* data, std::size_t size) {
    return container_digest(static_cast<const std::uint8_t*>(data), size);
}

std::vector<std::uint8_t> write_shader_container(const std::vector<shader_part>& parts) {
    std::vector<std::uint8_t> out;
    put_word(out, container_magic);
    put_word(out, container_version);
    put_word(out, static_cast<std::uint32_t>(parts.size()));
    put_word(out, 0);  // the digest, filled in below
    for (const shader_part& part : parts) {
        put_word(out, part.kind);
        put_word(out, static_cast<std::uint32_t>(part.bytes.size()));
        out.insert(out.end(), part.bytes.begin(), part.bytes.end());
        out.resize(padded(out.size()), 0);
    }
    const std::uint32_t digest = container_digest(out.data(), out.size());
    for (int i = 0; i < 4; ++i) out[digest_offset + i] = static_cast<std::uint8_t>(digest >> (8 * i));
    return out;
}

std::optional<std::vector<shader_part>> read_shader_container(const void* data, std::size_t size) {
    if (!data) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t at = 0;
    auto word = [&](std::uint32_t& value) {
        if (size - at < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
        at += 4;
        return true;
    };
    std::uint32_t magic = 0, version = 0, count = 0, digest = 0;
    if (!word(magic) || !word(version) || !word(count) || !word(digest)) return std::nullopt;
    if (magic != container_magic || version != container_version || count > max_parts) return std::nullopt;
    if (digest != container_digest(bytes, size)) return std::nullopt;
    std::vector<shader_part> parts(count);
    for (shader_part& part : parts) {
        std::uint32_t part_size = 0;
        if (!word(part.kind) || !word(part_size)) return std::nullopt;
        if (padded(part_size) > size - at) return std::nullopt;
        part.bytes.assign(bytes + at, bytes + at + part_size);
        at += padded(part_size);
    }
    if (at != size) return std::nullopt;
    return parts;
}

}  // namespace platform::dxc
