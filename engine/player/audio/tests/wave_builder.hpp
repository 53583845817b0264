#pragma once
// Builds small RIFF WAVE files for the tests, chunk by chunk, so each test
// states the layout it needs (odd chunks, short format blocks, lying sizes).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace zel::ui::testing {

inline std::string le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
inline std::string le32(std::uint32_t v) { return le16(static_cast<std::uint16_t>(v)) + le16(static_cast<std::uint16_t>(v >> 16)); }

// A chunk with its header; `pad` adds the pad byte after an odd payload.
inline std::string chunk(const std::string& id, const std::string& payload, bool pad = true) {
    std::string c = id + le32(static_cast<std::uint32_t>(payload.size())) + payload;
    if (pad && payload.size() % 2 == 1) c += '\0';
    return c;
}

// A chunk header that claims `size` bytes, without the bytes.
inline std::string chunk_header(const std::string& id, std::uint32_t size) { return id + le32(size); }

struct wave_format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 8;
    std::uint16_t block_align = 1;
    std::uint32_t byte_rate = 8000;
};

// The 16-byte format block (no cbSize field).
inline std::string format_block(const wave_format& f) {
    return le16(f.tag) + le16(f.channels) + le32(f.rate) + le32(f.byte_rate) + le16(f.block_align) + le16(f.bits);
}

// The 18-byte block with its cbSize, followed by `extra`.
inline std::string format_block(const wave_format& f, std::uint16_t cb_size, const std::string& extra = {}) {
    return format_block(f) + le16(cb_size) + extra;
}

inline std::string riff_wave(const std::string& children) { return chunk("RIFF", "WAVE" + children); }

// Sample bytes that differ from position to position.
inline std::string samples(std::size_t count) {
    std::string s(count, '\0');
    for (std::size_t i = 0; i < count; ++i) s[i] = static_cast<char>(i * 7 + 3);
    return s;
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zel::ui::testing
