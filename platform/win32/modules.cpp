// Module information through the dynamic loader: a module is a loaded ELF
// object, its handle the object's load address.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>

#include <cstring>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace {

struct module_extent {
    std::uintptr_t base = 0;
    std::uintptr_t size = 0;
    std::string path;
    bool found = false;
};

// Finds the loaded object whose load address is `base` and measures it.
module_extent describe(std::uintptr_t base) {
    module_extent result;
    result.base = base;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) -> int {
            auto* r = static_cast<module_extent*>(data);
            std::uintptr_t low = ~std::uintptr_t{0}, high = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD) continue;
                low = std::min<std::uintptr_t>(low, info->dlpi_addr + ph.p_vaddr);
                high = std::max<std::uintptr_t>(high, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
            }
            if (high == 0 || low != r->base) return 0;
            r->size = high - low;
            r->path = info->dlpi_name ? info->dlpi_name : "";
            r->found = true;
            return 1;
        },
        &result);
    if (result.found && result.path.empty()) {
        // The main program reports no name through the loader.
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) result.path.assign(self, static_cast<std::size_t>(n));
    }
    return result;
}

}  // namespace

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name_or_address, HMODULE* module) {
    if (auto fault = platform::take_fault("GetModuleHandleExW")) {
        SetLastError(static_cast<DWORD>(*fault));
        return FALSE;
    }
    if (!module || !(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(name_or_address), &info) || !info.dli_fbase) {
        *module = nullptr;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    *module = info.dli_fbase;
    return TRUE;
}

BOOL GetModuleInformation(HANDLE, HMODULE module, MODULEINFO* info, DWORD size) {
    if (auto fault = platform::take_fault("GetModuleInformation")) {
        SetLastError(static_cast<DWORD>(*fault));
        return FALSE;
    }
    if (!info || size < sizeof(MODULEINFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const module_extent extent = describe(reinterpret_cast<std::uintptr_t>(module));
    if (!extent.found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    info->lpBaseOfDll = module;
    info->SizeOfImage = static_cast<DWORD>(extent.size);
    info->EntryPoint = nullptr;
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size) {
    if (auto fault = platform::take_fault("GetModuleFileNameW")) {
        SetLastError(static_cast<DWORD>(*fault));
        return 0;
    }
    std::string path;
    if (!module) {
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) path.assign(self, static_cast<std::size_t>(n));
    } else {
        const module_extent extent = describe(reinterpret_cast<std::uintptr_t>(module));
        if (!extent.found) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = extent.path;
    }
    const std::wstring wide = platform::win32::widen(path);
    if (!file_name || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (wide.size() >= size) {
        std::wmemcpy(file_name, wide.c_str(), size - 1);
        file_name[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::wmemcpy(file_name, wide.c_str(), wide.size() + 1);
    return static_cast<DWORD>(wide.size());
}
