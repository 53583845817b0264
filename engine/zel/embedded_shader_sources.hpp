#pragma once
// Shader sources served from memory instead of the content archives. The
// asset code's shader-source loader consults this map before it opens a
// shader through the content file system; the file system itself does not.
#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace zel {

// Content path -> source text; built before main from the stored texts.
extern const std::map<std::string, std::string> embedded_shader_sources;

// One source as the program stores it: the text under the content
// scramble, followed by one flag byte that is 1 while the text is still
// scrambled.
struct stored_shader_source {
    const char* path;
    std::span<const std::uint8_t> stored;
};

// The stored forms, as built into the program.
std::span<const stored_shader_source> stored_shader_sources();

}  // namespace zel
