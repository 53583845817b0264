#include "sdk/vq_std/special_folder.hpp"

#include <stdexcept>

#include "platform/win32/win32.hpp"

namespace vq_std {

std::wstring get_special_folder(int csidl, const std::wstring& sub_folder) {
    wchar_t path[MAX_PATH + 1] = {};
    if (SHGetFolderPathAndSubDirW(nullptr, csidl | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT,
                                  sub_folder.c_str(), path) != S_OK)
        throw std::runtime_error("SHGetFolderPathAndSubDir");
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        if (SHGetFolderPathAndSubDirW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                      sub_folder.c_str(), path) != S_OK)
            throw std::runtime_error("SHGetFolderPathAndSubDir");
    }
    return path;
}

}  // namespace vq_std
