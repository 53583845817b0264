#include "engine/zel/graphics/texture_font.hpp"

#include <boost/filesystem/path.hpp>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics {

texture_font::texture_font() = default;

texture_font::~texture_font() {
    if (m_device) m_device->destroy_resource_table(resource_table);
}

void texture_font::set_texture(std::shared_ptr<texture> texture, device& device) {
    const resource_view_desc view = resource_view_for_texture(texture->description());
    const native_resource native = texture->native();
    native_descriptor_table table = device.create_resource_table(1, &native, &view);
    if (m_device) m_device->destroy_resource_table(resource_table);
    resource_table = table;
    m_device = &device;
    font_texture = std::move(texture);
}

bool texture_font::load_metrics(const std::string& path) {
    glyphs.clear();
    // Content paths are UTF-8 here; the file system takes them as they are.
    file_input_stream file{boost::filesystem::path(path)};
    data_input_stream in(file, 0, false);
    std::uint32_t ignored = 0;
    in.read_value(ignored);
    in.read_value(line_height_a);
    in.read_value(line_height_b);
    std::int32_t count = 0;
    in.read_value(count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t code = 0;
        texture_font_glyph g;
        in.read_value(code);
        for (float* value : {&g.tex_left, &g.tex_top, &g.tex_right, &g.tex_bottom, &g.width, &g.offset, &g.advance})
            in.read_value(*value);
        glyphs.emplace(code, g);
    }
    return true;
}

const texture_font_glyph* texture_font::glyph(std::int32_t code) const {
    auto found = glyphs.find(code);
    return found == glyphs.end() ? nullptr : &found->second;
}

}  // namespace zel::graphics
