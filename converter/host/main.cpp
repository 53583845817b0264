// Runs the converter library on a source and a target tree, the way the
// programs that refresh their assets before a run call it.
//   assetsmith_host [--library FILE] [--quality N] [--passes N] SOURCE_ROOT TARGET_ROOT
// Exit code 0 when every pass succeeded, 1 when the converter reported a
// failure, 2 for a bad command line or a library that cannot be loaded.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/loader/converter_library.hpp"

namespace {

struct options {
    std::filesystem::path library;
    std::int32_t quality = 0;
    int passes = 1;
    std::vector<std::string> roots;
};

// The library is built beside this program.
std::filesystem::path default_library() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return program.parent_path() / ASSETSMITH_DEFAULT_LIBRARY;
}

options parse(int argc, char** argv) {
    options parsed;
    parsed.library = default_library();
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--library" && has_value)
            parsed.library = argv[++i];
        else if (argument == "--quality" && has_value)
            parsed.quality = std::stoi(argv[++i]);
        else if (argument == "--passes" && has_value)
            parsed.passes = std::stoi(argv[++i]);
        else if (argument.starts_with("--"))
            throw std::invalid_argument("Unknown option " + argument);
        else
            parsed.roots.push_back(argument);
    }
    if (parsed.roots.size() != 2) throw std::invalid_argument("Expected a source root and a target root");
    return parsed;
}

}  // namespace

int main(int argc, char** argv) {
    options parsed;
    try {
        parsed = parse(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\nUsage: %s [--library FILE] [--quality N] [--passes N] SOURCE_ROOT TARGET_ROOT\n",
                     error.what(), argv[0]);
        return 2;
    }
    try {
        assetsmith::converter_library library(parsed.library);
        assetsmith_handle* handle =
            library.init_asset_converter(parsed.roots[0].c_str(), parsed.roots[1].c_str(), parsed.quality);
        if (handle == nullptr) return 1;  // the library has written why
        int result = 0;
        for (int pass = 1; pass <= parsed.passes && result == 0; ++pass) {
            if (library.convert(handle)) {
                std::printf("Pass %d done\n", pass);
            } else {
                std::fprintf(stderr, "Pass %d failed: %s\n", pass, handle->last_error ? handle->last_error : "");
                result = 1;
            }
        }
        library.destroy_asset_converter(handle);
        return result;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
