#include "engine/zel/graphics/assets/texture_2d_asset.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>
#include <boost/locale/encoding_utf.hpp>

#include "engine/zel/config_node.hpp"
#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/tiled_cube.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/relative_path.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::assets {
namespace {

// Reports of the unsupported-format failure have always named this line of
// this source; kept so that reports compare across builds.
constexpr const char* load_texture_source = "engine/zel/graphics/assets/texture_2d_asset";
constexpr int no_supported_format_line = 121;

constexpr resource_state pixel_shader_resource = 128;
// The largest texture side a device reports when it reports none.
constexpr std::int64_t default_max_texture_side = 16384;

// The current test id, read from the parameters' "test_id" child. The
// node's keys carry the identity of the table that issued them, which is
// the table itself for every table the engine makes without a holder.
std::string test_id_of(const parameter_node* parameters) {
    if (parameters == nullptr || parameters->children().empty()) throw parameter_not_found(std::string("test_id"));
    auto& symbols = *static_cast<symbol_table*>(const_cast<void*>(parameters->children().begin()->first.table));
    return parameters->value<std::string>(symbols.get("test_id"), 0.0f, symbols);
}

// Paths are UTF-8 here; wide text from a description is converted
// explicitly rather than through the locale the process happens to have.
boost::filesystem::path narrow(const std::wstring& text) {
    return boost::filesystem::path(boost::locale::conv::utf_to_utf<char>(text));
}

[[noreturn]] void refuse_cube(const std::string& asset_path, const std::string& why) {
    throw graphics_error("Tiled cubemap " + asset_path + " " + why);
}

std::shared_ptr<texture> load_tiled_cube(const std::string& asset_path, const std::string& file,
                                         std::int32_t mip_lod, std::int32_t tiling, device& device) {
    const std::int64_t max_side =
        device.feature_level().max_texture_dimension() > 0 ? device.feature_level().max_texture_dimension()
                                                           : default_max_texture_side;
    // A face is at least `tiling` texels wide: refused before anything is
    // loaded, made or mapped.
    if (tiling > max_side)
        refuse_cube(asset_path, "tiling " + std::to_string(tiling) + " exceeds the largest texture side " +
                                    std::to_string(max_side));

    std::shared_ptr<texture> source = device.resource_factory().load_texture(file, mip_lod, true);
    const texture_desc& image = source->description();
    const dx::tile_size tile = dx::standard_tile_size(image.format);
    if (tile.width <= 0 || tile.height <= 0) refuse_cube(asset_path, "has a format without standard tiles");

    std::int32_t levels = 0;
    while (levels < 31 && (image.width >> levels) >= tile.width && (image.height >> levels) >= tile.height) ++levels;
    if (levels == 0)
        refuse_cube(asset_path, "too small, the minimum size for the given format is " + std::to_string(tile.width) +
                                    "x" + std::to_string(tile.height));

    const std::int64_t width = std::int64_t{tiling} * image.width;
    const std::int64_t height = std::int64_t{tiling} * image.height;
    if (width > max_side || height > max_side)
        refuse_cube(asset_path, "would be " + std::to_string(width) + "x" + std::to_string(height) +
                                    ", more than the largest texture side " + std::to_string(max_side));

    texture_desc cube_desc = image;
    cube_desc.width = static_cast<std::int32_t>(width);
    cube_desc.height = static_cast<std::int32_t>(height);
    cube_desc.array_size = 6;
    cube_desc.cube = true;
    cube_desc.mip_levels = std::min(levels, std::max(image.mip_levels, 1));
    auto cube = std::make_shared<texture>(
        device, cube_desc,
        device.create_reserved_texture(-1, 0, cube_desc, pixel_shader_resource, resource_clear_value{}));
    dx::map_tiled_cube(*cube, std::move(source), tiling);
    return cube;
}

}  // namespace

texture_2d_asset::texture_2d_asset(const std::string& asset_path, const std::string& content_root,
                                   std::shared_ptr<parameter_node> parameters, graphics::device* device)
    : parameters_(std::move(parameters)) {
    if (device == nullptr) throw graphics_error("Textures are loaded through a device, and none is registered");
    texture_ = load_texture(asset_path, content_root, parameters_, *device);
}

texture_2d_asset::texture_2d_asset(const std::string& image_path, graphics::device& device)
    : texture_(device.resource_factory().load_texture(image_path, 0, false)) {}

std::shared_ptr<texture> load_texture(const std::string& asset_path, const std::string& content_root,
                                      const std::shared_ptr<parameter_node>& parameters, device& device) {
    const config_node document{boost::filesystem::path(asset_path)};
    const config_node& block = document.get_child("texture");

    std::wstring file_value;
    const config_node* defer = block.find_child("defer_conversion");
    if (defer != nullptr && defer->as_bool()) {
        file_value = block.get_child("source_file_path").as_wide_path();
    } else {
        const config_node* chosen = nullptr;
        for (const config_node& target : block.children) {
            if (target.name != "texture_target") continue;
            if (device.feature_level().format_from_name(target.get_child("format").as_string()) == 0) continue;
            chosen = &target;
            break;
        }
        if (chosen == nullptr)
            throw graphics_error(load_texture_source, no_supported_format_line, __PRETTY_FUNCTION__, "-",
                                 (boost::format("No supported texture format for %1%") % asset_path).str());
        file_value = chosen->get_child("target_file_path").as_wide_path();
    }

    const std::string file = texture_file_path(asset_path, content_root, file_value).string();
    const std::string test_id = test_id_of(parameters.get());

    std::int32_t mip_lod = 0;
    if (narrow(file_value).extension() == ".dds")
        if (const config_node* key = block.find_child(test_id + "_mipmap_lod"))
            mip_lod = static_cast<std::int32_t>(
                std::min<std::uint32_t>(key->as_unsigned(), std::numeric_limits<std::int32_t>::max()));

    const config_node* tiling_key = block.find_child("cube_face_tiling");
    const std::int32_t tiling = tiling_key ? tiling_key->as_int() : 0;
    if (tiling < 1) return device.resource_factory().load_texture(file, mip_lod, false);
    return load_tiled_cube(asset_path, file, mip_lod, tiling, device);
}

boost::filesystem::path texture_file_path(const boost::filesystem::path& description,
                                          const boost::filesystem::path& content_root, const std::wstring& value) {
    const boost::filesystem::path root =
        boost::filesystem::absolute(content_root, boost::filesystem::initial_path()).lexically_normal();
    const boost::filesystem::path folder = make_relative_path(description.parent_path(), root);
    return remove_trailing_dot(root / folder) / narrow(value);
}

}  // namespace zel::graphics::assets
