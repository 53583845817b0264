#include "engine/zel/graphics/assets/shader_asset.hpp"

#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/asset_path.hpp"
#include "engine/zel/graphics/assets/string_asset.hpp"

namespace zel::graphics::assets {

namespace {

const char* language_extension(bool hlsl) { return hlsl ? ".hlsl" : ".glsl"; }

}  // namespace

std::string shader_source_file(const std::string& asset_path, bool hlsl) {
    return without_extension(asset_path) + language_extension(hlsl);
}

std::string builtin_shader_key(const std::string& source_file) {
    const std::size_t at = source_file.find("/shaders/");
    return at == std::string::npos ? source_file : source_file.substr(at + 1);
}

shader_asset::shader_asset(const std::string& asset_path, bool hlsl) : path_(asset_path) {
    const std::string file = shader_source_file(asset_path, hlsl);
    const auto builtin = builtin_shader_sources.find(builtin_shader_key(file));
    text_ = builtin != builtin_shader_sources.end() ? builtin->second : read_text_asset(file);
}

std::shared_ptr<string_asset> get_shader_asset(const char* name, asset_loader& loader, bool hlsl) {
    const std::string requested(name);
    if (logging::log_registry* log = loader.log()) log->log_string(requested);
    const char* extension = language_extension(hlsl);
    if (requested.find(extension) != std::string::npos) return loader.load<string_asset>(requested);
    return loader.load<string_asset>(without_extension(requested) + extension);
}

}  // namespace zel::graphics::assets
