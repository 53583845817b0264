#include "engine/zel/graphics/assets/asset_path.hpp"

#include <algorithm>

#include "engine/zel/file_input_stream.hpp"

namespace zel::graphics::assets {

std::string asset_path(const boost::filesystem::path& content_root, const std::string& name) {
    std::string text = resolve_content_path(content_root / name).string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string without_extension(const std::string& path) {
    const std::size_t element = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (element != std::string::npos && dot < element)) return path;
    return path.substr(0, dot);
}

bool same_asset_path(const std::string& a, const std::string& b) {
    const auto forward = [](std::string text) {
        std::replace(text.begin(), text.end(), '\\', '/');
        return boost::filesystem::path(text);
    };
    return forward(a) == forward(b);
}

}  // namespace zel::graphics::assets
