#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <boost/filesystem/operations.hpp>

#include "engine/zel/archive.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/stream_contents.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace {

using path = boost::filesystem::path;

int run(const std::string& arguments) {
    return std::system((std::string(ZARC_PACK_PROGRAM) + " " + arguments + " >/dev/null 2>&1").c_str());
}

std::string read(const path& p) {
    zel::file_input_stream in(p);
    const auto contents = zel::read_stream_contents(in);
    return std::string(reinterpret_cast<const char*>(contents.data.get()), contents.size);
}

TEST(ZarcPack, PacksAFolderThatMountsInItsPlace) {
    zel::testing::temp_folder dir;
    const path source = (dir / "content").string();
    boost::filesystem::create_directories(source / "Shaders/inc");
    std::ofstream((source / "Shaders/inc/common.hlsl").string()) << "float4 main() : SV_Target { return 0; }";
    std::ofstream((source / "big.txt").string()) << std::string(100000, 'z');
    boost::filesystem::create_symlink("/etc/hostname", source / "link.txt");

    for (const char* options : {"", "--store", "--version 42"}) {
        const path archive_file = (dir / "packed.dat").string();
        ASSERT_EQ(run(std::string(options) + " " + source.string() + " " + archive_file.string()), 0) << options;
        zel::allow_loose_files = false;
        zel::archive mounted(archive_file, source);
        EXPECT_EQ(mounted.entries().size(), 2u) << "symbolic links are not packed";
        EXPECT_EQ(read(source / "shaders/INC/common.hlsl"), "float4 main() : SV_Target { return 0; }");
        EXPECT_EQ(read(source / "big.txt"), std::string(100000, 'z'));
        const auto* big = mounted.find(zel::resolve_content_path(source / "big.txt"));
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->stored_size > 0, std::string(options).empty()) << options;
        EXPECT_FALSE(zel::file_exists(source / "link.txt"));
        zel::allow_loose_files = true;
    }
}

TEST(ZarcPack, RejectsBadArguments) {
    zel::testing::temp_folder dir;
    EXPECT_NE(run(""), 0);
    EXPECT_NE(run("--version 44 a b"), 0);
    EXPECT_NE(run((dir / "missing").string() + " " + (dir / "x.dat").string()), 0);
    EXPECT_FALSE(boost::filesystem::exists((dir / "x.dat").string()));
}

}  // namespace
