// Reads arbitrary bytes as the YAML documents of an asset definition file and
// builds every definition they describe against a small source tree made once
// in a temporary folder: file names for the patterns to match (among them a
// 34-letter name and a path of about 4 KB, on which backtracking patterns
// blow up), and images for the combine checks to find. The first byte picks
// whether the definition file lies in the root or in a subfolder. Every
// failure must be an exception, never a crash, a hang or a stack overflow.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "converter/copy_file.hpp"
#include "converter/definition_documents.hpp"
#include "converter/image_conversion.hpp"

namespace {

namespace fs = std::filesystem;

fs::path source_root;

void remove_source_root() {
    std::error_code ignored;
    fs::remove_all(source_root, ignored);
}

void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "x";
}

void make_source_tree() {
    std::string folder = (fs::temp_directory_path() / "assetsmith_fuzz_XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    source_root = folder;
    std::atexit(remove_source_root);
    for (const char* name : {"a.png", "a_mask.png", "b.png", "b_mask.png", "cross.hdr", "readme.txt",
                             "sub/c.png", "sub/c_n.png", "sub/deeper/d.tga", "sub/sub.assetdef"})
        touch(source_root / name);
    touch(source_root / std::string(34, 'a'));
    fs::path deep = source_root / "sub";
    for (int i = 0; i < 19; ++i) deep /= std::string(200, 'a');
    touch(deep / "aaaa");
}

void build(const YAML::Node& document, const std::string& definition_file) {
    const std::vector<std::string> produced = {"a.dds", "sub\\c.png"};
    const YAML::Node type = document["type"];
    if (!type.IsDefined()) return;
    const std::string kind = type.as<std::string>();
    std::unique_ptr<assetsmith::asset_definition> definition;
    if (kind == "copy")
        definition = std::make_unique<assetsmith::copy_file>(definition_file, source_root, document, produced);
    else if (kind == "image")
        definition = std::make_unique<assetsmith::image_conversion>(definition_file, source_root, document, produced);
    else
        return;
    (void)definition->outputs();
    (void)definition->sources();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (source_root.empty()) make_source_tree();
    if (size == 0) return 0;
    const std::string definition_file = data[0] & 1 ? "sub\\fuzz.assetdef" : "fuzz.assetdef";
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        for (const YAML::Node& document : assetsmith::load_definition_documents(text)) {
            try {
                build(document, definition_file);
            } catch (const std::exception& e) {
                (void)e.what();
            }
        }
    } catch (const std::exception& e) {
        (void)e.what();
    }
    return 0;
}
