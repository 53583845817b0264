#include "engine/zel/special_folder.hpp"

#include <vector>

#include "engine/zel/win32_error.hpp"
#include "platform/win32/win32.hpp"

namespace zel {

std::wstring from_utf8(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string to_utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

std::string get_special_folder(int csidl, const std::string& sub_folder) {
    const std::wstring sub = from_utf8(sub_folder);
    wchar_t path[MAX_PATH + 1] = {};
    if (SHGetFolderPathAndSubDirW(nullptr, csidl | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, sub.c_str(),
                                  path) != S_OK)
        throw win32_error("SHGetFolderPathAndSubDir");
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        if (SHGetFolderPathAndSubDirW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, sub.c_str(),
                                      path) != S_OK)
            throw win32_error("SHGetFolderPathAndSubDir");
    }
    return to_utf8(path);
}

}  // namespace zel
