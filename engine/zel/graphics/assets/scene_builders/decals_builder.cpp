#include "engine/zel/graphics/assets/scene_builders/decals_builder.hpp"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/zel/check_failed.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/texture_2d_asset.hpp"
#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/rendering/decal.hpp"
#include "engine/zel/graphics/rendering/scenestore_parameter_tree.hpp"
#include "engine/zel/graphics/rendering/texture_parameter.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/mesh.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"

namespace zel::graphics::assets {
namespace {

// Where the engine's checks of a decal file are reported from; tools that
// read run logs match on them.
constexpr const char* check_source = "engine/zel/graphics/assets/decals_builder";
constexpr const char* check_function =
    "std::vector<std::shared_ptr<zel::graphics::rendering::decal> > "
    "zel::graphics::assets::decals_builder::try_build(const zel::scenestore::item&, unsigned int)";

constexpr std::int32_t format_float3 = 6;
constexpr std::int32_t format_float2 = 16;
constexpr const char* map_names[] = {"diffuse_map", "normal_map", "opacity_map", "luminance_map"};
const std::string basic_geometry_suffix = "_basic_geometry";

bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

template <std::size_t N>
std::array<float, N> read_floats(const std::byte* at) {
    std::array<float, N> values{};
    std::memcpy(values.data(), at, sizeof(values));
    return values;
}

struct quad {
    rendering::decal::corner_list corners;
    rendering::decal::uv_list uvs;
    std::array<math::float3, 4> normals{};
    std::size_t normal_count = 0;
};

// The quad of four vertices from `first`; every vertex must have exactly one
// position, normal and texture coordinate across the streams.
quad collect_quad(const basic_geometry_contents& contents, std::int32_t first, const std::string& file) {
    quad q;
    for (const auto& stream : contents.streams) {
        for (std::int32_t v = first; v < first + 4; ++v) {
            for (const auto& element : stream.elements) {
                const bool position = element.semantic == "SV_Position" && element.format == format_float3;
                const bool normal = element.semantic == "NORMAL" && element.format == format_float3;
                const bool uv = element.semantic == "TEXCOORD" && element.format == format_float2;
                if (!position && !normal && !uv) continue;
                const std::uint64_t at = std::uint64_t{static_cast<std::uint32_t>(v)} * stream.stride + element.offset;
                const std::uint64_t size = uv ? 8 : 12;
                if (at + size > stream.data.size())
                    throw exceptions::any_error("Decal geometry \"" + file + "\": vertex data is shorter than " +
                                                std::to_string(contents.vertex_count) + " vertices need.");
                const std::byte* bytes = stream.data.data() + at;
                if (position || normal) {
                    const auto f = read_floats<3>(bytes);
                    const math::float3 value{f[0], f[1], f[2]};
                    if (position) {
                        if (q.corners.size() == 4) throw exceptions::any_error("Decal geometry \"" + file + "\": a quad has more than one position per vertex.");
                        q.corners.push_back(value);
                    } else {
                        if (q.normal_count == 4) throw exceptions::any_error("Decal geometry \"" + file + "\": a quad has more than one normal per vertex.");
                        q.normals[q.normal_count++] = value;
                    }
                } else {
                    if (q.uvs.size() == 4) throw exceptions::any_error("Decal geometry \"" + file + "\": a quad has more than one texture coordinate per vertex.");
                    const auto f = read_floats<2>(bytes);
                    q.uvs.push_back(math::vector<float, 2>{{f[0], f[1]}});
                }
            }
        }
    }
    if (q.corners.size() != 4 || q.normal_count != 4 || q.uvs.size() != 4)
        throw exceptions::any_error("Decal geometry \"" + file +
                                    "\": every quad needs a position, a normal and a texture coordinate per vertex.");
    return q;
}

// The unit vector against the average normal; zero when the normals cancel.
math::float3 facing_direction(const std::array<math::float3, 4>& normals) {
    math::float3 sum{};
    for (const auto& n : normals) sum = sum + n;
    math::float3 direction{-0.25f * sum.x, -0.25f * sum.y, -0.25f * sum.z};
    const float length = std::sqrt(0.0625f * (sum.x * sum.x + sum.y * sum.y + sum.z * sum.z));
    if (length != 0.0f) direction = {direction.x / length, direction.y / length, direction.z / length};
    return direction;
}

}  // namespace

decals_builder::decals_builder(symbol_table& symbols, asset_loader& assets, texture_2d_asset_loader& textures,
                               basic_geometry_reader& reader)
    : symbols_(symbols), assets_(assets), textures_(textures), reader_(reader) {}

std::vector<std::shared_ptr<rendering::decal>> decals_builder::try_build(const scenestore::item& item,
                                                                         std::uint32_t frames_in_flight) {
    std::vector<std::shared_ptr<rendering::decal>> decals;
    const auto decal_parameter = item.parameters.find("zel_decal");
    if (decal_parameter == item.parameters.end()) return decals;
    const auto mesh = std::dynamic_pointer_cast<scenestore::mesh>(item.geometry);
    if (!mesh) throw exceptions::any_error("Decal item \"" + item.name() + "\" has no mesh geometry.");

    const rendering::texture_asset_loader load_texture = [this](const std::filesystem::path& path) {
        return textures_.texture(path.generic_string())->texture();
    };

    for (const auto& reference : mesh->parameters) {
        if (!ends_with(reference->name, basic_geometry_suffix)) continue;
        const std::string base_name = reference->name.substr(0, reference->name.size() - basic_geometry_suffix.size());
        const std::string file = rendering::string_parameter_value(mesh->parameters, reference->name);
        auto contents = reader_.read(assets_.content_root() / boost::filesystem::path(file), symbols_);
        if (!contents)
            throw exceptions::any_error("Decal geometry \"" + file + "\" holds no basic geometry.");
        if (!((contents->vertex_count % 4) == 0))
            check_failed("(internalizer->vertex_count() % 4) == 0", check_function, check_source, 62);
        if (!((static_cast<std::int64_t>(contents->indices.size()) / 6) == (contents->vertex_count / 4)))
            check_failed("(internalizer->index_contents().size() / 6) == (internalizer->vertex_count() / 4)",
                         check_function, check_source, 63);

        for (std::int32_t v = 0; v < contents->vertex_count; v += 4) {
            const quad q = collect_quad(*contents, v, file);
            const auto& zel_decal = (*decal_parameter)->children;

            auto maps = std::make_shared<parameter_node>();
            for (const char* name : map_names) {
                auto texture = rendering::texture_parameter(zel_decal, load_texture, name);
                maps->set_child(symbols_.get(name), make_parameter_node_from_source(texture.source()));
            }
            // Built whole, then the maps left out: the scene's own nodes stay
            // in their collection.
            parameter_node all;
            rendering::build_from_scenestore(all, zel_decal, symbols_);
            auto parameters = std::make_shared<parameter_node>();
            for (const auto& [name, child] : all.children())
                if (!ends_with(symbols_.name(name), "_map")) parameters->set_child(name, child);
            parameters->set_child(symbols_.get("decal_maps"), maps);

            decals.push_back(std::make_shared<rendering::decal>(item.name(), base_name, symbols_, q.corners,
                                                                facing_direction(q.normals), q.uvs, parameters,
                                                                frames_in_flight));
        }
    }
    return decals;
}

}  // namespace zel::graphics::assets
