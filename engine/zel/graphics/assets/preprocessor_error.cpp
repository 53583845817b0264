#include "engine/zel/graphics/assets/preprocessor_error.hpp"

namespace zel::graphics::assets {

std::string quoted_display_path(const std::string& path) {
    std::string out = "\"";
    for (const char c : path) {
        if (c == '"' || c == '&') out += '&';
        out += c;
    }
    return out + "\"";
}

preprocessor_error::preprocessor_error(const std::string& display_path, std::uint64_t line, const std::string& reason)
    : std::runtime_error("Shader preprocessor error in file " + quoted_display_path(display_path) + ", line " +
                         std::to_string(line) + ": " + reason) {}

}  // namespace zel::graphics::assets
