#include "engine/player/audio/wave_file.hpp"

#include <algorithm>
#include <cstring>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/io_exception.hpp"

namespace zel::ui {
namespace {

constexpr std::uint64_t chunk_header_size = 8;
// The format block without and with its cbSize field.
constexpr std::uint32_t short_format_size = 16;
constexpr std::uint32_t full_format_size = 18;

// Not through data_input_stream: soundtrack bytes are not part of the
// loaded-data digest.
void read_exact(input_stream& stream, void* buffer, std::uint64_t count) {
    if (stream.read(buffer, count) < count) throw eof_reached("read", count, stream.context());
}

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads the 8-byte header at the stream's position; returns the chunk size.
std::uint32_t read_chunk_size(bounded_input_stream& stream) {
    std::uint8_t header[chunk_header_size];
    read_exact(stream, header, sizeof header);
    return le32(header + 4);
}

}  // namespace

std::uint64_t find_riff_chunk(bounded_input_stream& stream, std::string_view chunk_id, std::uint64_t begin,
                              std::uint64_t end) {
    stream.seek(begin);
    std::uint64_t position = begin;
    // A header that ends exactly at `end` still counts (a last, empty chunk).
    while (position + chunk_header_size <= end) {
        std::uint8_t header[chunk_header_size];
        read_exact(stream, header, sizeof header);
        if (chunk_id.size() == 4 && std::memcmp(header, chunk_id.data(), 4) == 0) return position;
        const std::uint32_t size = le32(header + 4);
        if (stream.skip(size) < size) throw eof_reached("skip", size, stream.context());
        position += chunk_header_size + size;
        // Chunks start on even offsets: an odd-sized chunk is followed by a
        // pad byte. Writers that leave it out at the end of the file lose
        // nothing, since no chunk can follow there.
        if (size & 1) position += stream.skip(1);
    }
    throw exceptions::any_error("xaudio2: chunk with sent tag was not found.");
}

wave_sound read_wave(bounded_input_stream& stream) {
    const std::uint64_t riff = find_riff_chunk(stream, "RIFF", 0, stream.size());
    stream.seek(riff);
    const std::uint64_t riff_size = read_chunk_size(stream);
    char form[4];
    read_exact(stream, form, sizeof form);
    if (std::memcmp(form, "WAVE", 4) != 0) throw exceptions::any_error("xaudio2: supports .wav files only.");
    const std::uint64_t end = riff + riff_size + chunk_header_size;
    const std::uint64_t first_child = riff + 12;

    stream.seek(find_riff_chunk(stream, "fmt ", first_child, end));
    const std::uint32_t format_size = read_chunk_size(stream);
    if (format_size < short_format_size)
        throw exceptions::any_error("xaudio2: format data of unsupported size; must be unsupported format.");
    // A 16-byte block has no cbSize field; reading 18 bytes would take two
    // bytes of the next chunk for it.
    const std::uint32_t block_size = format_size >= full_format_size ? full_format_size : short_format_size;
    std::uint8_t block[full_format_size] = {};
    read_exact(stream, block, block_size);

    WAVEFORMATEX header{};
    header.wFormatTag = le16(block);
    header.nChannels = le16(block + 2);
    header.nSamplesPerSec = le32(block + 4);
    header.nAvgBytesPerSec = le32(block + 8);
    header.nBlockAlign = le16(block + 12);
    header.wBitsPerSample = le16(block + 14);
    header.cbSize = block_size == full_format_size ? le16(block + 16) : 0;
    if (header.wFormatTag != WAVE_FORMAT_PCM && header.wFormatTag != WAVE_FORMAT_ADPCM)
        throw exceptions::any_error("xaudio2: this is not PCM or ADPCM, which is all we support.");

    // ADPCM needs its coefficient table, which follows the block inside the
    // chunk; never more than the chunk holds. PCM has no extra bytes.
    std::uint32_t extra = 0;
    if (header.wFormatTag == WAVE_FORMAT_ADPCM) extra = std::min<std::uint32_t>(header.cbSize, format_size - block_size);
    header.cbSize = static_cast<WORD>(extra);

    wave_sound sound;
    sound.format.resize(sizeof(WAVEFORMATEX) + extra);
    std::memcpy(sound.format.data(), &header, sizeof header);
    if (extra > 0) read_exact(stream, sound.format.data() + sizeof(WAVEFORMATEX), extra);

    stream.seek(find_riff_chunk(stream, "data", first_child, end));
    const std::uint32_t data_size = read_chunk_size(stream);
    // A size the file cannot back fails before any memory is taken for it.
    if (data_size > stream.size() - stream.position()) throw eof_reached("read", data_size, stream.context());
    sound.samples.resize(data_size);
    if (data_size > 0) read_exact(stream, sound.samples.data(), data_size);
    return sound;
}

}  // namespace zel::ui
