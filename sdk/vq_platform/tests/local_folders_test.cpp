#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sdk/vq_platform/local_folders.hpp"

namespace {

namespace fs = std::filesystem;

// Puts the process-wide folders back when a test ends.
class LocalFolders : public ::testing::Test {
protected:
    LocalFolders() : root_(fs::path(::testing::TempDir()) / "vq_platform_local_folders") {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~LocalFolders() override {
        vq_platform::set_local_documents_directory(".");
        vq_platform::set_local_pictures_directory(".");
        fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_F(LocalFolders, BothAreTheWorkingFolderUntilSet) {
    EXPECT_EQ(vq_platform::local_documents_directory(), ".");
    EXPECT_EQ(vq_platform::local_pictures_directory(), ".");
    vq_platform::set_local_pictures_directory("C:\\Pictures");
    EXPECT_EQ(vq_platform::local_pictures_directory(), "C:\\Pictures");
    EXPECT_EQ(vq_platform::local_documents_directory(), ".");
    EXPECT_EQ(vq_platform::local_documents_path("gpu_captures"), ".\\gpu_captures");
}

TEST_F(LocalFolders, PathsUnderTheDocumentsFolderHaveOneSeparatorAndTheFolderIsCreated) {
    const std::string root = root_.string();
    struct path_case {
        std::string directory;
        std::string name;
        std::string expected;
        fs::path created;
    };
    const path_case cases[] = {
        {root + "\\docs\\", "gpu_captures", root + "\\docs\\gpu_captures", root_ / "docs"},
        {root + "/slashed/", "gpu_captures", root + "/slashed/gpu_captures", root_ / "slashed"},
        {root + "\\plain", "Player log", root + "\\plain\\Player log", root_ / "plain"},
        {root + "\\deep\\er", "logs\\today.txt", root + "\\deep\\er\\logs\\today.txt", root_ / "deep/er/logs"},
        {"", "gpu_captures", "gpu_captures", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        vq_platform::set_local_documents_directory(c.directory);
        EXPECT_EQ(vq_platform::local_documents_path(c.name), c.expected);
        if (!c.created.empty()) {
            EXPECT_TRUE(fs::is_directory(c.created));
        }
    }
    // The name itself is not made a folder: the caller decides what it is.
    EXPECT_FALSE(fs::exists(root_ / "docs" / "gpu_captures"));
}

}  // namespace
