// Known folders mapped to the XDG folders, and file attributes.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace fs = std::filesystem;

namespace {

constexpr HRESULT E_FAIL_ = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG_ = static_cast<HRESULT>(0x80070057);
constexpr HRESULT HRESULT_PATH_NOT_FOUND = static_cast<HRESULT>(0x80070003);

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path home_folder() {
    std::string home = environment("HOME");
    return home.empty() ? fs::path("/tmp") : fs::path(home);
}

// The folder a CSIDL number names; empty when the stand-in has no mapping.
fs::path known_folder(int folder) {
    switch (folder) {
        case CSIDL_PERSONAL: {
            std::string documents = environment("XDG_DOCUMENTS_DIR");
            return documents.empty() ? home_folder() / "Documents" : fs::path(documents);
        }
        case CSIDL_MYPICTURES: {
            std::string pictures = environment("XDG_PICTURES_DIR");
            return pictures.empty() ? home_folder() / "Pictures" : fs::path(pictures);
        }
        case CSIDL_APPDATA: {
            std::string config = environment("XDG_CONFIG_HOME");
            return config.empty() ? home_folder() / ".config" : fs::path(config);
        }
        case CSIDL_LOCAL_APPDATA: {
            std::string data = environment("XDG_DATA_HOME");
            return data.empty() ? home_folder() / ".local/share" : fs::path(data);
        }
        default: return {};
    }
}

}  // namespace

HRESULT SHGetFolderPathAndSubDirW(HWND, int folder, HANDLE, DWORD, LPCWSTR sub_folder, LPWSTR path) {
    if (auto fault = platform::take_fault("SHGetFolderPathAndSubDirW")) return static_cast<HRESULT>(*fault);
    if (!path) return E_INVALIDARG_;
    const int base = folder & 0xFF;
    const bool create = (folder & CSIDL_FLAG_CREATE) != 0;
    const bool verify = (folder & (CSIDL_FLAG_DONT_VERIFY | CSIDL_FLAG_CREATE)) == 0;
    fs::path result = known_folder(base);
    if (result.empty()) return E_INVALIDARG_;
    if (sub_folder && *sub_folder) {
        // Sub-folders are written with the platform's separator.
        std::string sub = platform::win32::narrow(sub_folder);
        for (auto& c : sub)
            if (c == '\\') c = '/';
        result /= fs::path(sub).relative_path();
    }
    std::error_code ec;
    if (create) {
        fs::create_directories(result, ec);
        if (ec) return E_FAIL_;
    } else if (verify && !fs::is_directory(result, ec)) {
        return HRESULT_PATH_NOT_FOUND;
    }
    const std::wstring wide = platform::win32::widen(result.lexically_normal().string());
    if (wide.size() >= static_cast<std::size_t>(MAX_PATH)) return E_FAIL_;
    std::wmemcpy(path, wide.c_str(), wide.size() + 1);
    return S_OK;
}

DWORD GetFileAttributesW(LPCWSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info {};
    if (::stat(platform::win32::narrow(path).c_str(), &info) != 0) {
        SetLastError(platform::win32::error_from_errno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

HRESULT SHGetFolderPathAndSubDirA(HWND owner, int folder, HANDLE token, DWORD flags, LPCSTR sub_folder,
                                  LPSTR path) {
    if (auto fault = platform::take_fault("SHGetFolderPathAndSubDirA")) return static_cast<HRESULT>(*fault);
    if (!path) return E_INVALIDARG_;
    const std::wstring sub = sub_folder ? platform::win32::widen(sub_folder) : std::wstring();
    wchar_t wide[MAX_PATH + 1] = {};
    const HRESULT hr = SHGetFolderPathAndSubDirW(owner, folder, token, flags, sub_folder ? sub.c_str() : nullptr, wide);
    if (hr != S_OK) return hr;
    const std::string narrow = platform::win32::narrow(wide);
    if (narrow.size() >= static_cast<std::size_t>(MAX_PATH)) return E_FAIL_;
    std::memcpy(path, narrow.c_str(), narrow.size() + 1);
    return S_OK;
}
