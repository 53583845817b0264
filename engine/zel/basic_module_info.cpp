#include "engine/zel/basic_module_info.hpp"

#include <vector>

#include "engine/zel/runtime_info_exception.hpp"
#include "engine/zel/special_folder.hpp"
#include "platform/win32/win32.hpp"

namespace zel::runtime_info {

namespace {

// The module's file name; the buffer grows until the name fits, since
// paths here may be longer than the 1023 characters a fixed buffer allows.
std::wstring module_file_name(HMODULE module) {
    std::vector<WCHAR> buffer(1024);
    for (;;) {
        const DWORD limit = static_cast<DWORD>(buffer.size() - 1);
        const DWORD n = GetModuleFileNameW(module, buffer.data(), limit);
        if (n == 0) throw get_module_file_name_failed_exception();
        if (n < limit || buffer.size() >= 65536) return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

basic_module_info::basic_module_info(std::uint64_t address) {
    // The loader keeps a module mapped while code of it may run, so the
    // module's reference count is left unchanged and nothing is released.
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(address)), &module))
        throw get_module_handle_failed_exception();

    path_ = boost::filesystem::path(to_utf8(module_file_name(module)));
    name_ = path_.stem().string();

    MODULEINFO info{};
    if (!GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info))
        throw get_module_info_failed_exception();
    load_address_ = reinterpret_cast<std::uintptr_t>(info.lpBaseOfDll);
    end_address_ = load_address_ + info.SizeOfImage;
}

symbol_info basic_module_info::symbol_at(std::uint64_t address) const { return {address, address, {}}; }

}  // namespace zel::runtime_info
