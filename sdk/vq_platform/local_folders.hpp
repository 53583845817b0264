#pragma once
// The user's local documents and pictures folders of the process, as
// Windows path text. Both are "." until the program sets them from its
// options, which it does before anything builds a path under them.
#include <string>

namespace vq_platform {

std::string local_documents_directory();
std::string local_pictures_directory();
void set_local_documents_directory(std::string directory);
void set_local_pictures_directory(std::string directory);

// `name` under the documents folder: the folder, one "\" unless the folder
// already ends in "\" or "/", then the name (the name alone while the folder
// is empty). The folder that holds the result is created first.
std::string local_documents_path(const std::string& name);

}  // namespace vq_platform
