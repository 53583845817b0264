// zarc_pack: packs every regular file under a folder into a content archive
// that the engine mounts over that folder's place in the data folder.
//
//   zarc_pack [--version 42|43] [--store] <folder> <archive>
//
// Version 43 (the default) compresses an entry with zlib when that makes it
// smaller; --store keeps every entry as is. Symbolic links are skipped so a
// link cannot pull files from outside the folder into the archive.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "engine/zel/archive_writer.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"

namespace {

int usage() {
    std::cerr << "usage: zarc_pack [--version 42|43] [--store] <folder> <archive>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t version = zel::archive::newest_version;
    bool store = false;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--store") {
            store = true;
        } else if (arg == "--version" && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v != "42" && v != "43") return usage();
            version = static_cast<std::uint32_t>(std::stoul(v));
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return usage();

    namespace fs = boost::filesystem;
    try {
        const fs::path folder = fs::canonical(positional[0]);
        const fs::path archive_file = fs::absolute(positional[1]);
        if (!fs::is_directory(folder)) {
            std::cerr << "zarc_pack: not a folder: " << folder.string() << "\n";
            return 1;
        }
        std::vector<std::string> names;
        for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
            const fs::file_status status = it->symlink_status();
            if (!fs::is_regular_file(status)) continue;
            if (fs::equivalent(it->path(), archive_file)) continue;
            names.push_back(it->path().lexically_relative(folder).generic_string());
        }
        // Sorted so the same folder always gives the same archive.
        std::sort(names.begin(), names.end());
        zel::archive_writer writer(version);
        const auto mode = store ? zel::archive_writer::compression::none : zel::archive_writer::compression::when_smaller;
        for (const std::string& name : names) writer.add_file(name, folder / name, mode);
        writer.write(archive_file);
        std::cout << "zarc_pack: " << names.size() << " entries written to " << archive_file.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "zarc_pack: " << e.what() << "\n";
        return 1;
    }
}
