// The one module loader of every tree: the stand-ins' own modules first, then
// shared objects beside the program, then on the dynamic loader's path.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace fs = std::filesystem;

namespace {

struct builtin_record {
    platform::win32::builtin_module module;
};

struct loaded_module {
    builtin_record* builtin = nullptr;  // a stand-in's own module, or
    void* object = nullptr;             // the dynamic loader's handle
    int references = 0;
};

struct loader_state {
    std::mutex mutex;
    std::list<builtin_record> builtins;  // stable addresses: they are the handles
    std::map<HMODULE, loaded_module> loaded;
};

// Built on first use, so stand-ins may register while the program starts.
loader_state& state() {
    static loader_state instance;
    return instance;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool ends_with_dll(const std::string& file) { return file.size() > 4 && lower(file.substr(file.size() - 4)) == ".dll"; }

fs::path program_folder() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    return fs::path(std::string(self, static_cast<std::size_t>(n))).parent_path();
}

// The load address of a shared object the dynamic loader opened.
HMODULE base_of(void* object) {
    link_map* map = nullptr;
    if (dlinfo(object, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
    Dl_info info{};
    if (!dladdr(map->l_ld, &info)) return nullptr;
    return info.dli_fbase;
}

void* open_object(const fs::path& file) { return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL); }

HMODULE fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

HMODULE load(const std::string& name) {
    std::string text = name;
    std::replace(text.begin(), text.end(), '\\', '/');
    const std::size_t slash = text.find_last_of('/');
    std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash);
    if (file.empty()) return fail(ERROR_MOD_NOT_FOUND);
    if (file.find('.') == std::string::npos) file += ".dll";

    loader_state& s = state();
    {
        std::lock_guard lock(s.mutex);
        const std::string key = lower(file);
        for (builtin_record& record : s.builtins) {
            if (record.module.file_name != key) continue;
            if (record.module.present && !record.module.present()) return fail(ERROR_MOD_NOT_FOUND);
            loaded_module& entry = s.loaded[&record];
            entry.builtin = &record;
            ++entry.references;
            return &record;
        }
    }

    // Module names are not case-sensitive on the platform; shared objects
    // are, and are mostly named in lower case.
    std::vector<std::string> object_names;
    const std::string stem = ends_with_dll(file) ? file.substr(0, file.size() - 4) : std::string();
    object_names.push_back(stem.empty() ? file : "lib" + stem + ".so");
    if (lower(object_names.front()) != object_names.front()) object_names.push_back(lower(object_names.front()));
    void* object = nullptr;
    for (const std::string& object_name : object_names) {
        if (!folder.empty()) {
            object = open_object(fs::path(folder) / object_name);
        } else {
            const fs::path beside = program_folder() / object_name;
            std::error_code ec;
            if (fs::is_regular_file(beside, ec)) object = open_object(beside);
            // A bare name makes the dynamic loader search its own path (never
            // the working folder).
            if (!object) object = dlopen(object_name.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (object) break;
    }
    if (!object) return fail(ERROR_MOD_NOT_FOUND);
    const HMODULE base = base_of(object);
    if (!base) {
        dlclose(object);
        return fail(ERROR_MOD_NOT_FOUND);
    }
    std::lock_guard lock(s.mutex);
    loaded_module& entry = s.loaded[base];
    // Every LoadLibrary holds one reference of the dynamic loader, released by
    // its FreeLibrary.
    entry.object = object;
    ++entry.references;
    return base;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR name) {
    if (auto fault = platform::take_fault("LoadLibraryA")) return fail(static_cast<DWORD>(*fault));
    if (!name) return fail(ERROR_INVALID_PARAMETER);
    return load(name);
}

HMODULE LoadLibraryW(LPCWSTR name) {
    if (auto fault = platform::take_fault("LoadLibraryW")) return fail(static_cast<DWORD>(*fault));
    if (!name) return fail(ERROR_INVALID_PARAMETER);
    return load(platform::win32::narrow(name));
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (auto fault = platform::take_fault("GetProcAddress")) {
        SetLastError(static_cast<DWORD>(*fault));
        return nullptr;
    }
    loader_state& s = state();
    std::unique_lock lock(s.mutex);
    const auto found = s.loaded.find(module);
    if (found == s.loaded.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Names only; an ordinal (a pointer value below 64 Ki) finds nothing.
    if (reinterpret_cast<std::uintptr_t>(name) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* address = nullptr;
    if (found->second.builtin) {
        const auto resolve = found->second.builtin->module.resolve;
        lock.unlock();
        address = resolve ? resolve(name) : nullptr;
    } else {
        address = dlsym(found->second.object, name);
        // dlsym also searches the module's dependencies; an export of the C
        // library is not an export of this module.
        Dl_info info{};
        if (address && (!dladdr(address, &info) || info.dli_fbase != module)) address = nullptr;
    }
    if (!address) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
}

BOOL FreeLibrary(HMODULE module) {
    if (auto fault = platform::take_fault("FreeLibrary")) {
        SetLastError(static_cast<DWORD>(*fault));
        return FALSE;
    }
    loader_state& s = state();
    std::lock_guard lock(s.mutex);
    const auto found = s.loaded.find(module);
    if (found == s.loaded.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    void* object = found->second.object;
    if (--found->second.references == 0) s.loaded.erase(found);
    if (object) dlclose(object);
    return TRUE;
}

namespace platform::win32 {

void register_builtin_module(builtin_module module) {
    module.file_name = lower(module.file_name);
    loader_state& s = state();
    std::lock_guard lock(s.mutex);
    for (builtin_record& record : s.builtins) {
        if (record.module.file_name == module.file_name) {
            record.module = std::move(module);
            return;
        }
    }
    s.builtins.push_back(builtin_record{std::move(module)});
}

}  // namespace platform::win32
