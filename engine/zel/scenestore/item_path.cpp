#include "engine/zel/scenestore/item_path.hpp"

namespace zel::scenestore {

std::string path_head(const std::string& path) { return path.substr(0, path.find('.')); }

std::string path_tail(const std::string& path) {
    const auto dot = path.find('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

}  // namespace zel::scenestore
