#pragma once
// Known folders with UTF-8 paths, and UTF-8 conversion of wide text.
#include <string>

namespace zel {

// The folder with the given CSIDL number joined with a sub-folder ("a\b"),
// created when it does not exist yet. Throws win32_error
// "SHGetFolderPathAndSubDir" on failure.
std::string get_special_folder(int csidl, const std::string& sub_folder);

std::string to_utf8(const std::wstring& text);
std::wstring from_utf8(const std::string& text);

}  // namespace zel
