#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace fs = std::filesystem;

namespace {

fs::path program_folder() { return fs::canonical("/proc/self/exe").parent_path(); }

int builtin_answer() { return 7; }

class LibraryLoader : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("win32_loader_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // A copy of the test module under another platform name, in the test's
    // own folder.
    fs::path copy_module(const std::string& object_name) {
        const fs::path target = folder_ / object_name;
        fs::copy_file(program_folder() / "libwin32_test_module.so", target, fs::copy_options::overwrite_existing);
        return target;
    }
    fs::path folder_;
    platform::scoped_faults faults_;
};

TEST_F(LibraryLoader, FindsModulesBesideTheProgramInAFolderOrOnTheLoadersPath) {
    struct load_case {
        std::string name;
        bool found;
    };
    const std::string beside = (program_folder() / "win32_test_module.dll").string();
    const load_case cases[] = {
        {"win32_test_module.dll", true},
        {"WIN32_TEST_MODULE.DLL", true},  // module names ignore case
        {"win32_test_module", true},      // ".dll" is implied
        {beside, true},
        {"/no/such/folder/win32_test_module.dll", false},  // a folder is the only place looked at
        {"z.dll", true},                                    // libz.so on the loader's path
        {"no_such_module.dll", false},
        {"win32_test_module.dll.bak", false},
        {"", false},
    };
    for (const load_case& c : cases) {
        SetLastError(0);
        const HMODULE module = LoadLibraryA(c.name.c_str());
        EXPECT_EQ(module != nullptr, c.found) << c.name;
        if (module) {
            EXPECT_EQ(FreeLibrary(module), TRUE) << c.name;
        } else {
            EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << c.name;
        }
    }
}

TEST_F(LibraryLoader, ResolvesOnlyTheModulesOwnExportsAndIsTheModulesLoadAddress) {
    const HMODULE module = LoadLibraryW(L"win32_test_module.dll");
    ASSERT_NE(module, nullptr);
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "win32_test_module_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);

    // The same handle as the module information calls report for it.
    HMODULE by_address = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(answer)), &by_address));
    EXPECT_EQ(by_address, module);
    wchar_t file[4096] = {};
    ASSERT_GT(GetModuleFileNameW(module, file, 4096), 0u);
    EXPECT_EQ(fs::path(platform::win32::narrow(file)).filename(), "libwin32_test_module.so");

    // malloc is reachable through the module's dependencies, but not its own.
    for (const char* name : {"malloc", "no_such_function"}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << name;
    }
    const HMODULE zlib = LoadLibraryA("z.dll");
    ASSERT_NE(zlib, nullptr);
    EXPECT_NE(GetProcAddress(zlib, "zlibVersion"), nullptr);
    EXPECT_EQ(FreeLibrary(zlib), TRUE);
    EXPECT_EQ(FreeLibrary(module), TRUE);
}

TEST_F(LibraryLoader, CountsReferencesAndRefusesUnknownHandles) {
    const HMODULE first = LoadLibraryA("win32_test_module.dll");
    const HMODULE second = LoadLibraryA("win32_test_module.dll");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(FreeLibrary(first), TRUE);
    // Still loaded for the second reference.
    EXPECT_NE(GetProcAddress(second, "win32_test_module_answer"), nullptr);
    EXPECT_EQ(FreeLibrary(second), TRUE);

    SetLastError(0);
    EXPECT_EQ(FreeLibrary(second), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    int not_a_module = 0;
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(&not_a_module, "win32_test_module_answer"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(LibraryLoader, NeverLoadsFromTheWorkingFolder) {
    copy_module("libworking_folder_module.so");
    const fs::path before = fs::current_path();
    fs::current_path(folder_);
    SetLastError(0);
    const HMODULE module = LoadLibraryA("working_folder_module.dll");
    fs::current_path(before);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    // Named with its folder it loads.
    const HMODULE named = LoadLibraryA((folder_ / "working_folder_module.dll").c_str());
    ASSERT_NE(named, nullptr);
    EXPECT_NE(GetProcAddress(named, "win32_test_module_answer"), nullptr);
    EXPECT_EQ(FreeLibrary(named), TRUE);
}

TEST_F(LibraryLoader, BuiltInModulesComeFirstAndCanBeMissing) {
    static bool present = true;
    platform::win32::register_builtin_module(
        {"Shadowing_Builtin.dll", [] { return present; },
         [](const char* name) -> void* {
             return std::string(name) == "builtin_answer" ? reinterpret_cast<void*>(&builtin_answer) : nullptr;
         }});
    // A shared object of the same name loses to the built-in module.
    copy_module("libshadowing_builtin.so");
    for (const std::string& name : {std::string("shadowing_builtin.dll"), std::string("C:\\x\\SHADOWING_BUILTIN.DLL"),
                                   (folder_ / "shadowing_builtin.dll").string()}) {
        const HMODULE module = LoadLibraryA(name.c_str());
        ASSERT_NE(module, nullptr) << name;
        auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "builtin_answer"));
        ASSERT_NE(answer, nullptr) << name;
        EXPECT_EQ(answer(), 7);
        EXPECT_EQ(GetProcAddress(module, "win32_test_module_answer"), nullptr) << name;
        EXPECT_EQ(FreeLibrary(module), TRUE);
    }
    present = false;
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(L"shadowing_builtin.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    present = true;
}

TEST_F(LibraryLoader, TakesInjectedFaultsUnderEachCallsName) {
    platform::inject_fault("LoadLibraryW", ERROR_ACCESS_DENIED);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(L"win32_test_module.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    const HMODULE module = LoadLibraryW(L"win32_test_module.dll");
    ASSERT_NE(module, nullptr);
    platform::inject_fault("GetProcAddress", ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(module, "win32_test_module_answer"), nullptr);
    EXPECT_NE(GetProcAddress(module, "win32_test_module_answer"), nullptr);
    EXPECT_EQ(FreeLibrary(module), TRUE);
}

TEST(KnownFolders, PicturesFolderIsTheXdgFolderElseBelowHome) {
    const fs::path root = fs::temp_directory_path() / ("win32_pictures_" + std::to_string(::getpid()));
    struct folder_case {
        const char* xdg_pictures;  // null: unset
        fs::path expected;
    };
    const folder_case cases[] = {
        {nullptr, root / "home/Pictures/Shots/2024"},
        {"", root / "home/Pictures/Shots/2024"},
        {"/PLACEHOLDER", root / "xdg/Shots/2024"},
    };
    const char* old_home = std::getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    const char* old_xdg = std::getenv("XDG_PICTURES_DIR");
    const std::string saved_xdg = old_xdg ? old_xdg : "";
    setenv("HOME", (root / "home").c_str(), 1);
    for (const folder_case& c : cases) {
        if (!c.xdg_pictures) {
            unsetenv("XDG_PICTURES_DIR");
        } else {
            setenv("XDG_PICTURES_DIR", *c.xdg_pictures ? (root / "xdg").c_str() : "", 1);
        }
        wchar_t path[MAX_PATH + 1] = {};
        ASSERT_EQ(SHGetFolderPathAndSubDirW(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                            L"Shots\\2024", path),
                  S_OK);
        EXPECT_EQ(fs::path(platform::win32::narrow(path)), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    old_home ? setenv("HOME", saved_home.c_str(), 1) : unsetenv("HOME");
    old_xdg ? setenv("XDG_PICTURES_DIR", saved_xdg.c_str(), 1) : unsetenv("XDG_PICTURES_DIR");
    fs::remove_all(root);
}

TEST(KnownFolders, NarrowFormGivesTheWideFormsFolderAsUtf8) {
    const fs::path root = fs::temp_directory_path() / ("win32_documents_" + std::to_string(::getpid()));
    const char* old_xdg = std::getenv("XDG_DOCUMENTS_DIR");
    const std::string saved_xdg = old_xdg ? old_xdg : "";
    setenv("XDG_DOCUMENTS_DIR", (root / "d\u00e9").c_str(), 1);
    char path[MAX_PATH + 1] = {};
    ASSERT_EQ(SHGetFolderPathAndSubDirA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT,
                                        "Orbelk\\Shaders\\", path),
              S_OK);
    EXPECT_EQ(fs::path(path), root / "d\u00e9/Orbelk/Shaders/");
    EXPECT_FALSE(fs::exists(root)) << "without CSIDL_FLAG_CREATE nothing is made";
    ASSERT_EQ(SHGetFolderPathAndSubDirA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                        "Orbelk\\Shaders\\", path),
              S_OK);
    EXPECT_TRUE(fs::is_directory(root / "d\u00e9/Orbelk/Shaders"));
    EXPECT_EQ(SHGetFolderPathAndSubDirA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, "x", nullptr),
              static_cast<HRESULT>(0x80070057));
    platform::inject_fault("SHGetFolderPathAndSubDirA", 0x80004005);
    EXPECT_EQ(SHGetFolderPathAndSubDirA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, "x", path),
              static_cast<HRESULT>(0x80004005));
    old_xdg ? setenv("XDG_DOCUMENTS_DIR", saved_xdg.c_str(), 1) : unsetenv("XDG_DOCUMENTS_DIR");
    fs::remove_all(root);
}

}  // namespace
