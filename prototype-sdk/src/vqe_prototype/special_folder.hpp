#pragma once
// Sub-folders of the user's special folders (documents, pictures), created
// when missing; the lookup itself is the SDK's (vq_std::get_special_folder).
#include <string>

#include "sdk/vq_std/special_folder.hpp"

namespace vqe_prototype {

using vq_std::get_special_folder;

// get_special_folder of the pictures folder (39).
std::wstring get_pictures_folder(const std::wstring& sub_folder);

}  // namespace vqe_prototype
