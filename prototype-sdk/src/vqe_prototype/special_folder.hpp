#pragma once
// Sub-folders of the user's special folders (documents, pictures), created
// when missing.
#include <string>

namespace vqe_prototype {

// The path of `sub_folder` (backslashes separate folders) inside the special
// folder `csidl`, without a trailing separator; created when it does not
// exist. Any failure of the shell throws std::runtime_error
// "SHGetFolderPathAndSubDir".
std::wstring get_special_folder(int csidl, const std::wstring& sub_folder);

// get_special_folder of the pictures folder (39).
std::wstring get_pictures_folder(const std::wstring& sub_folder);

}  // namespace vqe_prototype
