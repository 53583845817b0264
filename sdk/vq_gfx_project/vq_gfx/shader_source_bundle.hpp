#pragma once
// One shader in up to three languages, so one call site serves every backend
// (HLSL for Direct3D 12, GLSL or Metal for others). Bundles are assembled
// from pieces (common headers, generated declarations, the body); combining
// keeps only the languages both pieces have.
#include <cstdint>
#include <string>

namespace vq_gfx {

class shader_source_bundle {
public:
    static constexpr std::int32_t hlsl_bit = 1;
    static constexpr std::int32_t glsl_bit = 2;
    static constexpr std::int32_t msl_bit = 4;

    shader_source_bundle() = default;
    // HLSL only.
    explicit shader_source_bundle(const std::string& hlsl);

    void set_hlsl(const std::string& text);
    void set_glsl(const std::string& text);
    void set_msl(const std::string& text);

    bool has_hlsl() const { return languages & hlsl_bit; }
    bool has_glsl() const { return languages & glsl_bit; }
    bool has_msl() const { return languages & msl_bit; }

    // Keeps the languages both bundles have and appends the other's text to
    // each; appending a bundle to itself changes nothing.
    shader_source_bundle& operator+=(const shader_source_bundle& other);
    // Appends the text to every present language.
    shader_source_bundle& append(const std::string& text);

    // The text of a language that is absent is kept but ignored.
    std::int32_t languages = 0;
    std::string hlsl;
    std::string glsl;
    std::string msl;
};

shader_source_bundle operator+(const shader_source_bundle& a, const shader_source_bundle& b);
shader_source_bundle operator+(const shader_source_bundle& a, const std::string& text);
shader_source_bundle operator+(const std::string& text, const shader_source_bundle& b);

// Appends "\n// " + file name + "::" + function + "::" + line + "\n\n" as an
// HLSL-only piece, which drops GLSL and Metal from the bundle.
void add_source_location(shader_source_bundle& bundle, std::int32_t line, const char* file_path,
                         const char* function);

}  // namespace vq_gfx

// Stamps a bundle with where in the program it was assembled.
#define VQ_GFX_ADD_SOURCE_LOCATION(bundle) ::vq_gfx::add_source_location((bundle), __LINE__, __FILE__, __func__)
