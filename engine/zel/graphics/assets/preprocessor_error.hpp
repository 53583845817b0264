#pragma once
// A malformed directive in a shader source: "Shader preprocessor error in
// file "<display path>", line <n>: <reason>", the path quoted with every
// double quote and ampersand preceded by an ampersand.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zel::graphics::assets {

class preprocessor_error : public std::runtime_error {
public:
    preprocessor_error(const std::string& display_path, std::uint64_t line, const std::string& reason);
};

// The path between double quotes, '"' and '&' each preceded by '&'.
std::string quoted_display_path(const std::string& path);

}  // namespace zel::graphics::assets
