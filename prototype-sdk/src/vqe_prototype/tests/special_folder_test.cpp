#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"
#include "prototype-sdk/src/vqe_prototype/special_folder.hpp"

namespace fs = std::filesystem;

namespace {

// Points HOME at a temporary folder without XDG overrides, for one test.
class SpecialFolder : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("vqe_home_" + std::to_string(::getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_);
        save("HOME", saved_home_);
        save("XDG_DOCUMENTS_DIR", saved_documents_);
        save("XDG_PICTURES_DIR", saved_pictures_);
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_PICTURES_DIR");
    }
    void TearDown() override {
        restore("HOME", saved_home_);
        restore("XDG_DOCUMENTS_DIR", saved_documents_);
        restore("XDG_PICTURES_DIR", saved_pictures_);
        fs::remove_all(home_);
    }
    static void save(const char* name, std::optional<std::string>& value) {
        const char* text = std::getenv(name);
        value = text ? std::optional<std::string>(text) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    fs::path home_;
    std::optional<std::string> saved_home_, saved_documents_, saved_pictures_;
    platform::scoped_faults faults_;
};

TEST_F(SpecialFolder, CreatesAMissingSubFolderOnceAndFindsItAfterwards) {
    struct folder_case {
        int csidl;
        std::wstring sub_folder;
        fs::path expected;
    };
    const folder_case cases[] = {
        {CSIDL_PERSONAL, L"OrbelkMeshShaderFeatureTest", home_ / "Documents/OrbelkMeshShaderFeatureTest"},
        {CSIDL_MYPICTURES, L"Captures\\Run", home_ / "Pictures/Captures/Run"},
    };
    for (const folder_case& c : cases) {
        ASSERT_FALSE(fs::exists(c.expected));
        const std::wstring first = vqe_prototype::get_special_folder(c.csidl, c.sub_folder);
        EXPECT_EQ(fs::path(platform::win32::narrow(first)), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_NE(first.back(), L'/');
        // The second call asks the shell once: any further call would fail.
        platform::inject_fault("SHGetFolderPathAndSubDirW", E_FAIL, 1, 1);
        EXPECT_EQ(vqe_prototype::get_special_folder(c.csidl, c.sub_folder), first);
        platform::clear_faults();
    }
    EXPECT_EQ(vqe_prototype::get_pictures_folder(L"Captures\\Run"),
              vqe_prototype::get_special_folder(CSIDL_MYPICTURES, L"Captures\\Run"));
}

TEST_F(SpecialFolder, EveryShellFailureHasOneMessage) {
    for (int after : {0, 1}) {
        platform::inject_fault("SHGetFolderPathAndSubDirW", E_FAIL, 1, after);
        try {
            vqe_prototype::get_special_folder(CSIDL_PERSONAL, L"Fresh" + std::to_wstring(after));
            ADD_FAILURE() << "no error after " << after;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "SHGetFolderPathAndSubDir");
        }
        platform::clear_faults();
    }
}

}  // namespace
