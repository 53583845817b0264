#pragma once
// Shader source assets: the source of an asset name in the chosen shading
// language, served from the built-in table before the disk.
#include <map>
#include <memory>
#include <string>

#include "engine/zel/embedded_shader_sources.hpp"

namespace zel::graphics::assets {

class asset_loader;
class string_asset;

// The shader sources built into the program, keyed by content path
// ("shaders/post_processing/taa.hlsl").
inline const std::map<std::string, std::string>& builtin_shader_sources = zel::embedded_shader_sources;

class shader_asset {
public:
    // The source file is the asset path with its extension replaced by
    // ".hlsl" (flag set) or ".glsl". Its key is the part from the first
    // "/shaders/" on (without the leading slash); a key of the built-in
    // table takes the built-in text and opens no file.
    shader_asset(const std::string& asset_path, bool hlsl);

    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }

private:
    std::string path_;
    std::string text_;
};

// The source file name of an asset path in a language, and its built-in key.
std::string shader_source_file(const std::string& asset_path, bool hlsl);
std::string builtin_shader_key(const std::string& source_file);

// The string asset of a shader source file: a name that already holds the
// language's extension (".hlsl" or ".glsl" anywhere) is taken unchanged,
// any other gets its extension replaced. Logs the requested name.
std::shared_ptr<string_asset> get_shader_asset(const char* name, asset_loader& loader, bool hlsl);

}  // namespace zel::graphics::assets
