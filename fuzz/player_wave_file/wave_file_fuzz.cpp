// Feeds arbitrary bytes to the wave reader as a loose file. Every failure
// must be an engine exception, never a crash, a hang or an allocation the
// file cannot back (the data size is checked against the file first).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/player/audio/wave_file.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/file_input_stream.hpp"

namespace {

const std::string& fuzz_file_path() {
    static const std::string path = "/tmp/player_wave_file_fuzz_" + std::to_string(getpid()) + ".wav";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz_file_path();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    try {
        zel::file_input_stream stream(path);
        const zel::ui::wave_sound sound = zel::ui::read_wave(stream);
        (void)sound.header().nAvgBytesPerSec;
    } catch (const zel::exceptions::contextual_exception& e) {
        (void)e.what();
    }
    return 0;
}
