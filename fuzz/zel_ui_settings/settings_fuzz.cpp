// Feeds arbitrary bytes to the settings reader as a settings file. Every
// failure must be an exception with a message, never a crash or a hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "engine/zel/ui/workload_settings.hpp"

namespace {

std::string fuzz_file_path() {
    static const std::string path = "/tmp/zel_ui_settings_fuzz_" + std::to_string(getpid()) + ".json";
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
        zel::ui::read_settings(path);
    } catch (const std::exception& e) {
        (void)e.what();
    }
    return 0;
}
