#include "engine/zel/graphics/assets/bokeh_texture_asset.hpp"

#include <algorithm>

#include "engine/zel/config_node.hpp"
#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/file_input_stream.hpp"

namespace zel::graphics::assets {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

void read_vector4_array(data_input_stream& in, vector4_words* destination, std::size_t count) {
    if (count == 0) return;
    in.read_fully(destination, count * sizeof(vector4_words));
    if (!in.swap_bytes) return;
    for (std::size_t i = 0; i < count; ++i)
        for (std::uint32_t& word : destination[i]) {
            auto* bytes = reinterpret_cast<unsigned char*>(&word);
            std::reverse(bytes, bytes + sizeof(word));
        }
}

std::vector<vector4_words> read_bounds_file(const boost::filesystem::path& path) {
    file_input_stream file(path);
    data_input_stream in(file, 0, false);
    std::int32_t count = 0;
    in.read_value(count);
    // The count comes from the file: checked against what the file holds
    // before anything is allocated for it.
    const std::uint64_t left = file.size() - std::min(file.size(), file.position());
    if (count < 0 || static_cast<std::uint64_t>(count) > left / sizeof(vector4_words))
        throw exceptions::any_error("Bounds file " + path.string() + " announces " + std::to_string(count) +
                                    " records but holds " + std::to_string(left) + " bytes of records");
    std::vector<vector4_words> records(static_cast<std::size_t>(count));
    read_vector4_array(in, records.data(), records.size());
    return records;
}

boost::filesystem::path bokeh_file_path(const boost::filesystem::path& description, const std::string& value) {
    const std::string text = description.string();
    const auto last = text.find_last_of("/\\");
    const std::string folder = last == std::string::npos ? std::string() : text.substr(0, last);
    if (folder.empty()) return boost::filesystem::path(value);
    if (is_separator(folder.back()) || (!value.empty() && is_separator(value.front())))
        return boost::filesystem::path(folder + value);
    return boost::filesystem::path(folder + "\\" + value);
}

bokeh_texture_asset::bokeh_texture_asset(const std::wstring& description_path, resource_factory& factory) {
    const boost::filesystem::path description(description_path);
    const config_node document(description);
    const config_node& block = document.get_child("bokeh_texture");
    const std::string target = block.get_child("target_file_path").as_string();
    const std::string pixels = block.get_child("bokeh_bounds_in_pixels").as_string();
    const std::string texels = block.get_child("bokeh_bounds_in_texture").as_string();
    texture = factory.load_texture(bokeh_file_path(description, target).string(), 0, false);
    bounds_in_pixels = read_bounds_file(bokeh_file_path(description, pixels));
    bounds_in_texture = read_bounds_file(bokeh_file_path(description, texels));
}

}  // namespace zel::graphics::assets
