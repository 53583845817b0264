// Feeds arbitrary bytes to zel::archive as an archive file, then opens and
// reads every entry it lists through zel::file_input_stream. The input is
// the unscrambled view (scrambled on its way to the file), so the fuzzer
// works on the index's real fields. Every failure must be an engine
// exception, never a crash, a hang or an allocation the file cannot back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/zel/archive.hpp"
#include "engine/zel/content_scramble.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/logging/log_registry.hpp"

namespace {

const std::string& fuzz_file_path() {
    static const std::string path = "/tmp/zel_archive_index_fuzz_" + std::to_string(getpid()) + ".dat";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        zel::logging::log_registry::instance().set_enabled(false);
        zel::allow_loose_files = false;  // only what the archive holds
        return true;
    }();
    (void)quiet;
    std::vector<std::uint8_t> bytes(data, data + size);
    zel::content_scramble::scramble(bytes.data(), bytes.size());
    const std::string& path = fuzz_file_path();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    try {
        const zel::archive mounted(path, "/fuzz");
        for (const auto& [key, entry] : mounted.entries()) {
            try {
                zel::file_input_stream file(key);
                char buffer[4096];
                while (file.read(buffer, sizeof buffer) != 0) {
                }
                file.seek(file.size() / 2);
                (void)file.position();
            } catch (const zel::exceptions::contextual_exception& e) {
                (void)e.what();
            }
        }
    } catch (const zel::exceptions::contextual_exception& e) {
        (void)e.what();
    }
    return 0;
}
