// The built-in compiler library: loading it by name, its entry point and
// the creation of its objects.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

#include "platform/dxc/compiler_object.hpp"
#include "platform/dxc/container_reflection_object.hpp"
#include "platform/dxc/dxc.hpp"
#include "platform/dxc/library_object.hpp"
#include "platform/machine/faults.hpp"

namespace {

std::atomic<bool> missing{false};
std::atomic<int> loads{0};

// The module handle only has to be non-null and recognisable.
char module_marker;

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
    if (clsid == CLSID_DxcCompiler) return create<platform::dxc::compiler_object, IDxcCompiler>(riid, object);
    if (clsid == CLSID_DxcLibrary) return create<platform::dxc::library_object, IDxcLibrary>(riid, object);
    if (clsid == CLSID_DxcContainerReflection)
        return create<platform::dxc::container_reflection_object, IDxcContainerReflection>(riid, object);
    return REGDB_E_CLASSNOTREG;
}

namespace platform::dxc {

HMODULE load_library(const std::string& name) {
    // The name may carry a folder; only the file name decides.
    std::string file = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    std::transform(file.begin(), file.end(), file.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (missing || file != library_name) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++loads;
    return &module_marker;
}

HMODULE load_library(const std::wstring& name) { return load_library(platform::win32::narrow(name)); }

void* get_proc_address(HMODULE module, const char* name) {
    if (module != &module_marker || !name || std::strcmp(name, "DxcCreateInstance") != 0) {
        SetLastError(module == &module_marker ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return reinterpret_cast<void*>(&DxcCreateInstance);
}

BOOL free_library(HMODULE module) {
    if (module != &module_marker || loads <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --loads;
    return TRUE;
}

void set_library_missing(bool value) { missing = value; }

bool library_missing() { return missing; }

}  // namespace platform::dxc
