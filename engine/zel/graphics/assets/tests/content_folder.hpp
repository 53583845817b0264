#pragma once
// A temporary content root for asset tests, with a writer for its files and
// a loader over it.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/symbol_table.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace zel::graphics::assets::testing {

class content_folder {
public:
    const std::filesystem::path& root() const { return temp_.path(); }

    // Writes the bytes as they are (no line-end translation).
    std::filesystem::path write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path file = root() / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // The absolute asset path of a name, as assets see it.
    std::string path_of(const std::string& name) const { return (root() / name).lexically_normal().string(); }

private:
    zel::testing::temp_folder temp_;
};

// A loader over a fresh content folder, writing to the process log.
struct loader_fixture {
    content_folder content;
    symbol_table symbols;
    asset_loader loader{symbols, content.root().string()};
};

}  // namespace zel::graphics::assets::testing
