#pragma once
// This stand-in's own shader container: a small header and a list of typed
// parts. The compiler writes one; container reflection reads one back. Read
// bytes may come from anywhere (a cache file on disk), so reading checks
// every size against the bytes actually given.
//
// Layout (little-endian 32-bit words): magic "ZSHC", version, part count,
// a digest (FNV-1a of every other byte), then per part its kind (four
// characters), its byte size and its bytes, padded with zeros to a multiple
// of four.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::dxc {

struct shader_part {
    std::uint32_t kind = 0;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> write_shader_container(const std::vector<shader_part>& parts);

// The digest a container's header holds: FNV-1a over every byte but the
// digest word. Tools that build containers by hand (a fuzzing harness that
// reaches past the digest check) use it.
std::uint32_t shader_container_digest(const void* data, std::size_t size);

// Nothing when the bytes are no complete container of this version.
std::optional<std::vector<shader_part>> read_shader_container(const void* data, std::size_t size);

}  // namespace platform::dxc
