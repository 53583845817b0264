// Feeds arbitrary bytes to the archive reader as an archive file, then opens
// and reads every entry it lists. The input is the unscrambled view (it is
// scrambled on the way to the file), so the fuzzer works on the directory's
// real fields. Every failure must be an exception with a message, never a
// crash, a hang or an allocation the file cannot justify.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/zel/content_scramble.hpp"
#include "sdk/vq_std/archive.hpp"
#include "sdk/vq_std/file_input_stream.hpp"

namespace {

const std::string& fuzz_file_path() {
    static const std::string path = "/tmp/vq_std_archive_fuzz_" + std::to_string(getpid()) + ".arc";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    zel::content_scramble::scramble(bytes.data(), bytes.size());
    const std::string& path = fuzz_file_path();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    try {
        const vq_std::archive mounted(path, "/fuzz");
        for (const auto& [key, entry] : mounted.entries()) {
            try {
                vq_std::file_input_stream file(key);
                char buffer[4096];
                while (file.read(buffer, sizeof buffer) != 0) {
                }
            } catch (const std::exception& e) {
                (void)e.what();
            }
        }
    } catch (const std::exception& e) {
        (void)e.what();
    }
    return 0;
}
