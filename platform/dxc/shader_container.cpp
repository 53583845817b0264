#include "platform/dxc/shader_container.hpp"

#include <cstring>

#include "platform/dxc/dxc.hpp"

namespace platform::dxc {
namespace {

constexpr std::uint32_t container_magic = make_dxc_fourcc('Z', 'S', 'H', 'C');
constexpr std::uint32_t container_version = 1;
// A ceiling far above anything the compiler writes, so a damaged count
// cannot make the reader reserve absurd amounts of memory.
constexpr std::uint32_t max_parts = 64;

void put_word(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::size_t padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

}  // namespace

std::vector<std::uint8_t> write_shader_container(const std::vector<shader_part>& parts) {
    std::vector<std::uint8_t> out;
    put_word(out, container_magic);
    put_word(out, container_version);
    put_word(out, static_cast<std::uint32_t>(parts.size()));
    for (const shader_part& part : parts) {
        put_word(out, part.kind);
        put_word(out, static_cast<std::uint32_t>(part.bytes.size()));
        out.insert(out.end(), part.bytes.begin(), part.bytes.end());
        out.resize(padded(out.size()), 0);
    }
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
    std::uint32_t magic = 0, version = 0, count = 0;
    if (!word(magic) || !word(version) || !word(count)) return std::nullopt;
    if (magic != container_magic || version != container_version || count > max_parts) return std::nullopt;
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
