#pragma once
// Reading RIFF WAVE soundtracks: the chunk search and the format and sample
// data the audio engine is given.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/zel/input_stream.hpp"
#include "platform/xaudio2/xaudio2.hpp"

namespace zel::ui {

// Offset of the header of the first chunk with the four-character id among
// the chunks from `begin` up to `end`. Odd-sized chunks are followed by a pad
// byte. Throws any_error "xaudio2: chunk with sent tag was not found." when
// there is none, eof_reached when a header cannot be read or a chunk skipped.
std::uint64_t find_riff_chunk(bounded_input_stream& stream, std::string_view chunk_id, std::uint64_t begin,
                              std::uint64_t end);

struct wave_sound {
    // The format block followed by its cbSize extra bytes, as a source voice
    // is created from it. Only ADPCM keeps extra bytes (its coefficients).
    std::vector<std::uint8_t> format;
    // The whole "data" chunk.
    std::vector<std::uint8_t> samples;

    // WAVEFORMATEX is packed, so any byte address holds one.
    const WAVEFORMATEX& header() const { return *reinterpret_cast<const WAVEFORMATEX*>(format.data()); }
};

// Reads the first RIFF WAVE form of the stream: its "fmt " chunk (PCM or
// ADPCM) and its "data" chunk. Failures are listed with the messages in
// wave_file.cpp.
wave_sound read_wave(bounded_input_stream& stream);

}  // namespace zel::ui
