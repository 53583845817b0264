#pragma once
// Modules loaded by name: LoadLibrary, GetProcAddress and FreeLibrary.
//
// A name is looked up in this order:
// 1. the stand-ins' own modules ("dxcompiler.dll", ...), by file name in any
//    case, whatever folder the name carries;
// 2. "name.dll" as the shared object "libname.so" beside the program (a name
//    with a folder: in that folder only);
// 3. "libname.so" on the dynamic loader's search path.
// The working folder is never searched. A name without an extension gets
// ".dll", as on the platform. A module that is not found gives null with last
// error ERROR_MOD_NOT_FOUND; an entry point that the module itself does not
// export gives null with ERROR_PROC_NOT_FOUND. The handle of a shared object
// is its load address, as GetModuleHandleExW reports it.
// Included by win32.hpp; include that header.
#include <cstdint>
#include <functional>
#include <string>

constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// Callers cast it to the entry point's own type; the compiler accepts that
// cast from this generic function type without a warning.
using FARPROC = void (*)();

// Faults are taken under the calls' own names ("LoadLibraryW", ...).
HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryW(LPCWSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

namespace platform::win32 {

// A module a stand-in library provides itself. `present` says whether the
// described machine has it (false: loading fails as for a missing file);
// `resolve` gives an entry point by name, null when the module lacks it.
struct builtin_module {
    std::string file_name;  // "dxcompiler.dll"; compared in lower case
    std::function<bool()> present;
    std::function<void*(const char* name)> resolve;
};

// Registers (or replaces) a built-in module under its file name. Stand-in
// libraries register theirs while the program starts.
void register_builtin_module(builtin_module module);

}  // namespace platform::win32
