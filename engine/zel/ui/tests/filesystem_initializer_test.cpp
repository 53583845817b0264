#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <boost/locale/info.hpp>

#include "engine/zel/archive_writer.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/loaded_data_digest.hpp"
#include "engine/zel/stream_contents.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/ui/filesystem_initializer.hpp"

namespace {

using zel::ui::filesystem_initializer;
using path = boost::filesystem::path;

class FilesystemInitializer : public ::testing::Test {
protected:
    void TearDown() override {
        zel::allow_loose_files = true;
        EXPECT_TRUE(zel::mounted_archives.empty());
    }

    path data() const { return (dir / "data").string(); }

    void make_archive(const path& file, const std::string& text) const {
        boost::filesystem::create_directories(file.parent_path());
        zel::archive_writer writer;
        writer.add("which.txt", text);
        writer.add("only/" + file.filename().string(), text);
        writer.write(file);
    }

    static std::string read(const path& p) {
        zel::file_input_stream in(p);
        const auto contents = zel::read_stream_contents(in);
        return std::string(reinterpret_cast<const char*>(contents.data.get()), contents.size);
    }

    zel::testing::temp_folder dir;
};

TEST_F(FilesystemInitializer, MountsTheDefaultArchivesThatExistInOrder) {
    struct mount_case {
        bool first, second;
        std::size_t mounted;
        const char* which;
    };
    const mount_case cases[] = {
        {true, true, 2, "second"},
        {true, false, 1, "first"},
        {false, true, 1, "second"},
    };
    for (const auto& c : cases) {
        boost::filesystem::remove_all(data());
        if (c.first) make_archive(data() / "data0001_dx.dat", "first");
        if (c.second) make_archive(data() / "data0002_dx.dat", "second");
        zel::allow_loose_files = false;
        filesystem_initializer init;
        init.on_data_folder(data().string() + "/sub/..");
        EXPECT_EQ(init.data_folder(), data());
        EXPECT_EQ(init.archives().size(), c.mounted);
        EXPECT_EQ(zel::mounted_archives.size(), c.mounted);
        EXPECT_EQ(read(data() / "which.txt"), c.which);
        EXPECT_TRUE(zel::allow_loose_files) << "an archive was mounted";
    }
}

TEST_F(FilesystemInitializer, WithoutArchivesLooseFileRuleIsLeftAlone) {
    boost::filesystem::create_directories(data());
    zel::allow_loose_files = false;
    filesystem_initializer init;
    init.on_data_folder(data().string());
    EXPECT_TRUE(init.archives().empty());
    EXPECT_FALSE(zel::allow_loose_files);
}

TEST_F(FilesystemInitializer, DefaultsMountOnceAndFurtherArchivesOverride) {
    make_archive(data() / "data0001_dx.dat", "first");
    make_archive(data() / "extra/patch.dat", "patch");
    {
        filesystem_initializer init;
        init.on_data_folder(data().string());
        init.on_data_folder(data().string());
        EXPECT_EQ(zel::mounted_archives.size(), 1u);
        init.on_archive("extra/patch.dat");
        EXPECT_EQ(zel::mounted_archives.size(), 2u);
        EXPECT_EQ(read(data() / "which.txt"), "patch");
        EXPECT_EQ(read(data() / "only/data0001_dx.dat"), "first");
        EXPECT_THROW(init.on_archive("missing.dat"), zel::native_file_error);
        EXPECT_EQ(zel::mounted_archives.size(), 2u);
    }
    EXPECT_TRUE(zel::mounted_archives.empty()) << "archives live as long as the initializer";
}

TEST_F(FilesystemInitializer, AFolderWithoutDefaultsLeavesTheNextFolderToTryAgain) {
    // One routine and one state: defaults mount in the first folder that
    // has any, never twice, and a further archive mounts in any case.
    make_archive(data() / "content" / "data0002_dx.dat", "second");
    make_archive(data() / "later" / "data0001_dx.dat", "first");
    boost::filesystem::create_directories(data() / "empty");
    filesystem_initializer init;
    const std::size_t before = init.archives().size();
    const bool mounted_at_start = init.mounted();
    init.on_data_folder((data() / "empty").string());
    EXPECT_EQ(init.archives().size(), before);
    EXPECT_EQ(init.mounted(), mounted_at_start);
    init.on_data_folder((data() / "content").string());
    ASSERT_EQ(init.archives().size(), before + 1);
    EXPECT_TRUE(init.mounted());
    EXPECT_EQ(read(data() / "content" / "which.txt"), "second");
    init.on_data_folder((data() / "later").string());
    EXPECT_EQ(init.archives().size(), before + 1) << "defaults mount once";
    init.on_archive("data0001_dx.dat");
    EXPECT_EQ(init.archives().size(), before + 2);
    EXPECT_EQ(read(data() / "later" / "which.txt"), "first");
}

TEST_F(FilesystemInitializer, ResetsTheDigestAndSetsABoostLocale) {
    const auto saved = zel::loaded_data_digest::save();
    zel::loaded_data_digest::enable(true);
    {
        filesystem_initializer init;
        EXPECT_FALSE(zel::loaded_data_digest::enabled());
        EXPECT_TRUE(std::has_facet<boost::locale::info>(std::locale()));
    }
    std::locale::global(std::locale::classic());
    zel::loaded_data_digest::restore(saved);
}

}  // namespace
