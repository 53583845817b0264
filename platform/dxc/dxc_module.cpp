// The built-in compiler library: loading it by name, its entry point and
// the creation of its objects.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/dxc/compiler_object.hpp"
#include "platform/dxc/container_reflection_object.hpp"
#include "platform/dxc/dxc.hpp"
#include "platform/dxc/library_object.hpp"
#include "platform/dxc/version_info_object.hpp"
#include "platform/machine/faults.hpp"

namespace {

std::atomic<bool> missing{false};

template <class Object, class... Interfaces>
HRESULT create(REFIID riid, LPVOID* result) {
    auto* object = new Object;
    const HRESULT outcome = platform::com::query<Interfaces...>(object, riid, result);
    object->Release();
    return outcome;
}

}  // namespace

HRESULT DxcCreateInstance(REFCLSID clsid, REFIID riid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (auto fault = platform::take_fault("DxcCreateInstance")) return static_cast<HRESULT>(*fault);
    if (clsid == CLSID_DxcCompiler && (riid == IID_IDxcVersionInfo || riid == IID_IDxcVersionInfo2))
        return create<platform::dxc::version_info_object, IDxcVersionInfo2, IDxcVersionInfo>(riid, object);
    if (clsid == CLSID_DxcCompiler) return create<platform::dxc::compiler_object, IDxcCompiler>(riid, object);
    if (clsid == CLSID_DxcLibrary) return create<platform::dxc::library_object, IDxcLibrary>(riid, object);
    if (clsid == CLSID_DxcContainerReflection)
        return create<platform::dxc::container_reflection_object, IDxcContainerReflection>(riid, object);
    return REGDB_E_CLASSNOTREG;
}

LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size == 0 ? 1 : size); }

void CoTaskMemFree(LPVOID memory) { std::free(memory); }

namespace platform::dxc {

HMODULE load_library(const std::string& name) { return LoadLibraryA(name.c_str()); }

HMODULE load_library(const std::wstring& name) { return LoadLibraryW(name.c_str()); }

void* get_proc_address(HMODULE module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}

BOOL free_library(HMODULE module) { return FreeLibrary(module); }

void set_library_missing(bool value) { missing = value; }

bool library_missing() { return missing; }

}  // namespace platform::dxc

// Registers the compiler library with the module loader while the program
// starts. Every program that links this library references the anchor (see
// its CMakeLists.txt), so the registration is linked in even where nothing
// else of this file is used.
extern "C" {
extern const int platform_dxc_builtin_module_anchor;
const int platform_dxc_builtin_module_anchor = [] {
    platform::win32::register_builtin_module(
        {platform::dxc::library_name, [] { return !missing; },
         [](const char* name) -> void* {
             return std::strcmp(name, "DxcCreateInstance") == 0 ? reinterpret_cast<void*>(&DxcCreateInstance)
                                                                 : nullptr;
         }});
    return 1;
}();
}
