#include "sdk/vq_gfx_project/vq_gfx/shader_source_bundle.hpp"

#include "sdk/vq_std/windows_path.hpp"

namespace vq_gfx {

shader_source_bundle::shader_source_bundle(const std::string& hlsl_) : languages(hlsl_bit), hlsl(hlsl_) {}

void shader_source_bundle::set_hlsl(const std::string& text) {
    languages |= hlsl_bit;
    hlsl = text;
}

void shader_source_bundle::set_glsl(const std::string& text) {
    languages |= glsl_bit;
    glsl = text;
}

void shader_source_bundle::set_msl(const std::string& text) {
    languages |= msl_bit;
    msl = text;
}

shader_source_bundle& shader_source_bundle::operator+=(const shader_source_bundle& other) {
    if (&other == this) return *this;
    languages &= other.languages;
    if (has_hlsl()) hlsl += other.hlsl;
    if (has_glsl()) glsl += other.glsl;
    if (has_msl()) msl += other.msl;
    return *this;
}

shader_source_bundle& shader_source_bundle::append(const std::string& text) {
    if (has_hlsl()) hlsl += text;
    if (has_glsl()) glsl += text;
    if (has_msl()) msl += text;
    return *this;
}

shader_source_bundle operator+(const shader_source_bundle& a, const shader_source_bundle& b) {
    shader_source_bundle result = a;
    result += b;
    return result;
}

shader_source_bundle operator+(const shader_source_bundle& a, const std::string& text) {
    shader_source_bundle result = a;
    result.append(text);
    return result;
}

shader_source_bundle operator+(const std::string& text, const shader_source_bundle& b) {
    shader_source_bundle result;
    result.languages = b.languages;
    if (b.has_hlsl()) result.hlsl = text + b.hlsl;
    if (b.has_glsl()) result.glsl = text + b.glsl;
    if (b.has_msl()) result.msl = text + b.msl;
    return result;
}

void add_source_location(shader_source_bundle& bundle, std::int32_t line, const char* file_path,
                         const char* function) {
    const std::string normalized = vq_std::normalize_windows_path(file_path ? file_path : "");
    std::string comment = "\n// ";
    comment += vq_std::file_name_part(normalized);
    comment += "::";
    comment += function ? function : "";
    comment += "::";
    comment += std::to_string(line);
    comment += "\n\n";
    bundle += shader_source_bundle(comment);
}

}  // namespace vq_gfx
