#pragma once
// Sub-folders of the user's special folders (documents, pictures), created
// when missing. Shared by every SDK build and the framework.
#include <string>

namespace vq_std {

// The path of `sub_folder` (backslashes separate folders) inside the special
// folder `csidl`, without a trailing separator; created when it does not
// exist. Any failure of the shell throws std::runtime_error
// "SHGetFolderPathAndSubDir".
std::wstring get_special_folder(int csidl, const std::wstring& sub_folder);

}  // namespace vq_std
