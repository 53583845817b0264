#include <gtest/gtest.h>

#include <string>

#include "platform/dxc/dxc.hpp"
#include "platform/machine/faults.hpp"

namespace {

TEST(dxc_module, loads_only_the_compiler_library_by_name) {
    struct case_ {
        std::string name;
        bool found;
    };
    const case_ cases[] = {
        {"dxcompiler.dll", true},
        {"DXCompiler.DLL", true},
        {"C:\\Program Files\\x\\dxcompiler.dll", true},
        {"./dxcompiler.dll", true},
        {"d3dcompiler_47.dll", false},
        {"dxcompiler.dll.bak", false},
        {"", false},
    };
    for (const case_& c : cases) {
        SetLastError(0);
        HMODULE module = platform::dxc::load_library(c.name);
        EXPECT_EQ(module != nullptr, c.found) << c.name;
        if (module) {
            EXPECT_EQ(platform::dxc::free_library(module), TRUE);
        } else {
            EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << c.name;
        }
    }
    HMODULE wide = platform::dxc::load_library(std::wstring(L"dxcompiler.dll"));
    EXPECT_NE(wide, nullptr);
    platform::dxc::free_library(wide);
}

TEST(dxc_module, resolves_the_creation_entry_point_and_nothing_else) {
    HMODULE module = platform::dxc::load_library("dxcompiler.dll");
    ASSERT_NE(module, nullptr);
    auto create = reinterpret_cast<DxcCreateInstanceProc>(platform::dxc::get_proc_address(module, "DxcCreateInstance"));
    ASSERT_NE(create, nullptr);
    IDxcLibrary* library = nullptr;
    EXPECT_EQ(create(CLSID_DxcLibrary, IID_PPV_ARGS(&library)), S_OK);
    ASSERT_NE(library, nullptr);
    library->Release();

    SetLastError(0);
    EXPECT_EQ(platform::dxc::get_proc_address(module, "DxcCreateInstance2"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(platform::dxc::free_library(module), TRUE);

    int not_a_module = 0;
    EXPECT_EQ(platform::dxc::get_proc_address(&not_a_module, "DxcCreateInstance"), nullptr);
    EXPECT_EQ(platform::dxc::free_library(&not_a_module), FALSE);
}

TEST(dxc_module, is_a_built_in_module_of_the_platform_loader) {
    // The platform's own calls find the same module the wrappers do.
    HMODULE module = LoadLibraryW(L"DXCOMPILER.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module, platform::dxc::load_library("dxcompiler.dll"));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "DxcCreateInstance")),
              reinterpret_cast<void*>(&DxcCreateInstance));
    EXPECT_EQ(FreeLibrary(module), TRUE);
    EXPECT_EQ(FreeLibrary(module), TRUE);
    EXPECT_EQ(FreeLibrary(module), FALSE);
}

TEST(dxc_module, a_missing_library_cannot_be_loaded) {
    platform::dxc::set_library_missing(true);
    SetLastError(0);
    EXPECT_EQ(platform::dxc::load_library("dxcompiler.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_TRUE(platform::dxc::library_missing());
    platform::dxc::set_library_missing(false);
    HMODULE module = platform::dxc::load_library("dxcompiler.dll");
    EXPECT_NE(module, nullptr);
    platform::dxc::free_library(module);
}

TEST(dxc_module, creates_each_class_under_its_own_interface_only) {
    platform::scoped_faults faults;
    struct case_ {
        const CLSID* clsid;
        const IID* iid;
        HRESULT expected;
    };
    const GUID unknown_class = platform::com::make_interface_id(0x0DFF);
    const case_ cases[] = {
        {&CLSID_DxcCompiler, &IID_IDxcCompiler, S_OK},
        {&CLSID_DxcLibrary, &IID_IDxcLibrary, S_OK},
        {&CLSID_DxcContainerReflection, &IID_IDxcContainerReflection, S_OK},
        {&CLSID_DxcCompiler, &platform::com::interface_id<IUnknown>, S_OK},
        {&CLSID_DxcCompiler, &IID_IDxcVersionInfo, S_OK},
        {&CLSID_DxcCompiler, &IID_IDxcVersionInfo2, S_OK},
        {&CLSID_DxcLibrary, &IID_IDxcVersionInfo, E_NOINTERFACE},
        {&CLSID_DxcCompiler, &IID_IDxcLibrary, E_NOINTERFACE},
        {&CLSID_DxcLibrary, &IID_IDxcContainerReflection, E_NOINTERFACE},
        {&unknown_class, &IID_IDxcCompiler, REGDB_E_CLASSNOTREG},
    };
    for (const case_& c : cases) {
        void* object = nullptr;
        EXPECT_EQ(DxcCreateInstance(*c.clsid, *c.iid, &object), c.expected);
        EXPECT_EQ(object != nullptr, c.expected == S_OK);
        if (object) static_cast<IUnknown*>(object)->Release();
    }
    IDxcVersionInfo2* version = nullptr;
    ASSERT_EQ(DxcCreateInstance(CLSID_DxcCompiler, IID_PPV_ARGS(&version)), S_OK);
    UINT32 major = 0, minor = 0, flags = 9, commits = 0;
    char* commit = nullptr;
    EXPECT_EQ(version->GetVersion(&major, &minor), S_OK);
    EXPECT_GE(major, 1u);
    EXPECT_EQ(version->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, 0u);
    ASSERT_EQ(version->GetCommitInfo(&commits, &commit), S_OK);
    EXPECT_STRNE(commit, "");
    CoTaskMemFree(commit);
    platform::inject_fault("IDxcVersionInfo::GetVersion", E_FAIL);
    EXPECT_EQ(version->GetVersion(&major, &minor), E_FAIL);
    version->Release();

    platform::inject_fault("DxcCreateInstance", E_OUTOFMEMORY);
    void* object = nullptr;
    EXPECT_EQ(DxcCreateInstance(CLSID_DxcCompiler, IID_IDxcCompiler, &object), E_OUTOFMEMORY);
    EXPECT_EQ(object, nullptr);
}

}  // namespace
