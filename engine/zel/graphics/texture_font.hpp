#pragma once
// A bitmap font: a texture holding every glyph image and, per character
// code, where the glyph lies in it and how far it moves the pen.
#include <cstdint>
#include <locale>
#include <map>
#include <memory>
#include <string>

#include "engine/zel/graphics/native_descriptor_table.hpp"

namespace zel::graphics {

class device;
class texture;

struct texture_font_glyph {
    // The glyph's rectangle in texture coordinates.
    float tex_left = 0.0f;
    float tex_top = 0.0f;
    float tex_right = 0.0f;
    float tex_bottom = 0.0f;
    // Quad width in pixels.
    float width = 0.0f;
    // Pen movement before the quad and after its right edge.
    float offset = 0.0f;
    float advance = 0.0f;
};

class texture_font {
public:
    texture_font();
    ~texture_font();
    texture_font(const texture_font&) = delete;
    texture_font& operator=(const texture_font&) = delete;

    // Keeps the texture and makes the one-entry shader-resource table text
    // drawing binds (a typeless depth format read as its readable form).
    void set_texture(std::shared_ptr<texture> texture, device& device);

    // Reads the metrics file (all values little-endian, 4 bytes each): a
    // word that is ignored, the two line heights, the glyph count N (none
    // when N <= 0), then N entries of a 32-bit character code and seven
    // floats. The glyph map is cleared first; of two entries with one code
    // the first stays. A missing file raises the content file system's
    // error and a short one eof_reached; the map then holds the glyphs read
    // so far. Returns true when it returns.
    bool load_metrics(const std::string& path);

    // One text line advances, and a glyph quad is as high as, the sum of
    // the two heights.
    float line_height() const { return line_height_a + line_height_b; }
    const texture_font_glyph* glyph(std::int32_t code) const;

    std::shared_ptr<texture> font_texture;
    native_descriptor_table resource_table;
    float line_height_a = 0.0f;
    float line_height_b = 0.0f;
    std::map<std::int32_t, texture_font_glyph> glyphs;
    // The classic locale, whatever the program's global one is.
    std::locale locale{std::locale::classic()};

private:
    device* m_device = nullptr;
};

}  // namespace zel::graphics
