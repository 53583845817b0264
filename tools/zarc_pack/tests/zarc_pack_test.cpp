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

// A disk that fills up while the archive is written: the tool must fail
// and leave no archive (a cut one would stop the engine from starting), not
// report the entries as written.
TEST(ZarcPack, AFullDiskFailsThePackAndLeavesNoArchive) {
    zel::testing::temp_folder dir;
    const path source = (dir / "content").string();
    boost::filesystem::create_directories(source);
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin"})
        std::ofstream((source / name).string()) << std::string(4000, name[0]);
    boost::filesystem::create_directories((dir / "out").string());
    const path archive_file = (dir / "out" / "a.zarc").string();
    const path messages = (dir / "messages.txt").string();

    // SIGXFSZ ignored: a write beyond the limit fails with EFBIG, as one on
    // a full disk fails with ENOSPC.
    const std::string command = "trap '' XFSZ; ulimit -f 1; " + std::string(ZARC_PACK_PROGRAM) + " --store " +
                                source.string() + " " + archive_file.string() + " >" + messages.string() + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    const std::string printed = read(messages);
    EXPECT_EQ(printed.find("entries written"), std::string::npos) << printed;
    EXPECT_NE(printed.find("File too large"), std::string::npos) << printed;
    EXPECT_TRUE(boost::filesystem::is_empty((dir / "out").string())) << "neither the archive nor a temporary file";
}

TEST(ZarcPack, RejectsBadArguments) {
    zel::testing::temp_folder dir;
    EXPECT_NE(run(""), 0);
    EXPECT_NE(run("--version 44 a b"), 0);
    EXPECT_NE(run((dir / "missing").string() + " " + (dir / "x.dat").string()), 0);
    EXPECT_FALSE(boost::filesystem::exists((dir / "x.dat").string()));
}

}  // namespace
