#include "prototype-sdk/src/vqe_prototype/special_folder.hpp"

#include "platform/win32/win32.hpp"

namespace vqe_prototype {

std::wstring get_pictures_folder(const std::wstring& sub_folder) {
    return vq_std::get_special_folder(CSIDL_MYPICTURES, sub_folder);
}

}  // namespace vqe_prototype
