#pragma once
// Small file trees for the converter tests, made in a fresh temporary folder.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/zel/tests/temp_folder.hpp"

namespace assetsmith::testing {

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Moves a file's last write time to now plus `offset`, so that tests order
// time stamps without waiting.
inline void set_age(const std::filesystem::path& path, std::chrono::seconds offset) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + offset);
}

// A source and a target root side by side in one temporary folder.
struct tree_fixture {
    zel::testing::temp_folder folder;
    std::filesystem::path source = folder / "source";
    std::filesystem::path target = folder / "target";

    tree_fixture() { std::filesystem::create_directories(source); }

    // `relative` may use either separator, like the converter's path text.
    void source_file(const std::string& relative, const std::string& text = "data") {
        write_file(native(source, relative), text);
        // Sources are older than anything a pass writes.
        set_age(native(source, relative), std::chrono::hours(-1));
    }
    void target_file(const std::string& relative, const std::string& text = "stale") {
        write_file(native(target, relative), text);
    }

    static std::filesystem::path native(const std::filesystem::path& root, std::string relative) {
        std::replace(relative.begin(), relative.end(), '\\', '/');
        return root / relative;
    }
};

}  // namespace assetsmith::testing
