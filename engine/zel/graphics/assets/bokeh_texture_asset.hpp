#pragma once
// The atlas of bokeh sprite shapes for the depth of field: a config-node
// description with a block "bokeh_texture" naming the atlas texture
// ("target_file_path") and two bounds files, the rectangle of every shape
// in pixels ("bokeh_bounds_in_pixels") and in texture coordinates
// ("bokeh_bounds_in_texture"), each relative to the description's folder.
// The bounds words are handed on as stored.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics {
class resource_factory;
}

namespace zel::graphics::assets {

using vector4_words = std::array<std::uint32_t, 4>;

class bokeh_texture_asset {
public:
    // Loads everything or throws: the config reader's errors, any_error
    // Key "<key>" not found in this block, the resource factory's load
    // errors, and for a bounds file eof_reached when it is shorter than its
    // count or any_error naming the file when the count is negative or more
    // than its bytes can hold.
    bokeh_texture_asset(const std::wstring& description_path, resource_factory& factory);

    std::shared_ptr<graphics::texture> texture;
    std::vector<vector4_words> bounds_in_pixels;
    std::vector<vector4_words> bounds_in_texture;
};

// Reads count records of four 32-bit words; with the stream's byte swapping
// on, every word is reversed separately.
void read_vector4_array(data_input_stream& in, vector4_words* destination, std::size_t count);

// A bounds file: an int32 record count, then the records. Bytes after the
// last record are not read.
std::vector<vector4_words> read_bounds_file(const boost::filesystem::path& path);

// The description's folder (its text up to the last separator of either
// kind) joined to the value with a backslash, unless the folder is empty or
// one of them already has a separator at the join.
boost::filesystem::path bokeh_file_path(const boost::filesystem::path& description, const std::string& value);

}  // namespace zel::graphics::assets
