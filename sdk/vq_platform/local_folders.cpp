#include "sdk/vq_platform/local_folders.hpp"

#include <mutex>
#include <utility>

#include "sdk/vq_std/file_system.hpp"

namespace vq_platform {
namespace {

struct folders {
    std::mutex lock;
    std::string documents = ".";
    std::string pictures = ".";
};

folders& local() {
    static folders f;
    return f;
}

}  // namespace

std::string local_documents_directory() {
    std::lock_guard guard(local().lock);
    return local().documents;
}

std::string local_pictures_directory() {
    std::lock_guard guard(local().lock);
    return local().pictures;
}

void set_local_documents_directory(std::string directory) {
    std::lock_guard guard(local().lock);
    local().documents = std::move(directory);
}

void set_local_pictures_directory(std::string directory) {
    std::lock_guard guard(local().lock);
    local().pictures = std::move(directory);
}

std::string local_documents_path(const std::string& name) {
    const std::string directory = local_documents_directory();
    std::string path = name;
    if (!directory.empty()) {
        const char last = directory.back();
        path = directory + (last == '\\' || last == '/' ? "" : "\\") + name;
    }
    const std::size_t separator = path.find_last_of("\\/");
    if (separator != std::string::npos) vq_std::create_directories(path.substr(0, separator));
    return path;
}

}  // namespace vq_platform
