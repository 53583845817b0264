// Decals from decal items over a recording basic-geometry reader: which
// files are read, the quad checks, the facing direction, the parameter node
// and the refusals of malformed geometry.
#include "engine/zel/graphics/assets/scene_builders/decals_builder.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/scene_builders/tests/scene_item_fixtures.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/camera/tests/camera_fixtures.hpp"
#include "engine/zel/graphics/rendering/decal.hpp"
#include "engine/zel/scenestore/implicit_geometry.hpp"
#include "engine/zel/scenestore/mesh.hpp"

namespace zel::graphics::assets {
namespace {

using testing::add;
using testing::constant_parameter;

struct vertex {
    float position[3];
    float normal[3];
    float uv[2];
};

// One interleaved stream of positions, normals and texture coordinates.
basic_geometry_contents quads(const std::vector<vertex>& vertices, std::size_t index_count) {
    basic_geometry_contents contents;
    contents.vertex_count = static_cast<std::int32_t>(vertices.size());
    contents.indices.assign(index_count, 0);
    basic_geometry_contents::stream stream;
    stream.stride = sizeof(vertex);
    stream.elements = {{"SV_Position", 6, 0}, {"NORMAL", 6, 12}, {"TEXCOORD", 16, 24}, {"COLOR", 28, 0}};
    stream.data.resize(vertices.size() * sizeof(vertex));
    std::memcpy(stream.data.data(), vertices.data(), stream.data.size());
    contents.streams.push_back(stream);
    return contents;
}

std::vector<vertex> square(float z_normal, int count = 4) {
    std::vector<vertex> out;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < count; ++i) {
        const auto& c = corners[i % 4];
        out.push_back({{c[0], c[1], 0.0f}, {0.0f, 0.0f, z_normal}, {c[0], c[1]}});
    }
    return out;
}

struct recording_reader : basic_geometry_reader {
    std::unique_ptr<basic_geometry_contents> read(const boost::filesystem::path& path, symbol_table&) override {
        read_paths.push_back(path.filename().string());
        const auto found = files.find(path.filename().string());
        if (found == files.end()) throw exceptions::any_error("no file " + path.string());
        if (!found->second) return nullptr;
        return std::make_unique<basic_geometry_contents>(*found->second);
    }
    std::map<std::string, std::optional<basic_geometry_contents>> files;
    std::vector<std::string> read_paths;
};

class DecalsBuilder : public ::testing::Test, protected rendering::testing::camera_scene {
protected:
    DecalsBuilder() {
        item = testing::make_item("poster");
        mesh = std::make_shared<scenestore::mesh>();
        item->geometry = mesh;
        auto decal = testing::group_parameter("zel_decal");
        for (const char* map : {"diffuse_map", "normal_map", "opacity_map", "luminance_map"})
            add(decal->children, constant_parameter<std::string>(map, "images\\common\\black_cube.dds"));
        add(decal->children, constant_parameter<float>("width_offset", 0.0f));
        add(decal->children, constant_parameter<float>("height_offset", 0.0f));
        add(decal->children, constant_parameter<float>("depth_offset", 0.0f));
        add(decal->children, constant_parameter<float>("cutoff_distance", 10.0f));
        add(decal->children, constant_parameter<math::vector<float, 3>>("diffuse_color", {{1.0f, 1.0f, 1.0f}}));
        add(decal->children, constant_parameter<float>("luminance_intensity", 1.0f));
        add(decal->children, constant_parameter<std::string>("mode", "1"));
        add(item->parameters, decal);
    }

    void name_file(const std::string& parameter, const std::string& file) {
        add(mesh->parameters, constant_parameter<std::string>(parameter, file));
    }
    std::string failure() {
        try {
            builder.try_build(*item, 3);
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    std::shared_ptr<scenestore::item> item;
    std::shared_ptr<scenestore::mesh> mesh;
    recording_reader reader;
    texture_2d_asset_loader textures{loader.options().parameters(), services};
    decals_builder builder{symbols, loader, textures, reader};
};

TEST_F(DecalsBuilder, ItemWithoutDecalKeyGivesNoDecalsAndReadsNoFile) {
    item->parameters = {};
    name_file("wall_basic_geometry", "wall.bg");
    EXPECT_TRUE(builder.try_build(*item, 3).empty());
    EXPECT_TRUE(reader.read_paths.empty());
}

TEST_F(DecalsBuilder, OnlyNamesEndingInBasicGeometryAreRead) {
    reader.files["wall.bg"] = quads(square(1.0f, 8), 12);
    name_file("wall_basic_geometry", "wall.bg");
    name_file("wall_basic_geometry_lod", "wall_lod.bg");
    name_file("_basic_geometry", "wall.bg");
    const auto decals = builder.try_build(*item, 3);
    EXPECT_EQ(reader.read_paths, (std::vector<std::string>{"wall.bg", "wall.bg"}));
    ASSERT_EQ(decals.size(), 4u);
    EXPECT_EQ(decals[0]->name(), "wall");
    EXPECT_EQ(decals[0]->item_name(), "poster");
    EXPECT_EQ(decals[2]->name(), "");
}

TEST_F(DecalsBuilder, QuadChecksReportTheirLines) {
    name_file("wall_basic_geometry", "wall.bg");
    reader.files["wall.bg"] = quads(square(1.0f, 8), 6);
    const auto index_failure = failure();
    EXPECT_NE(index_failure.find("(internalizer->index_contents().size() / 6) == (internalizer->vertex_count() / 4)"),
              std::string::npos)
        << index_failure;
    EXPECT_NE(index_failure.find("63"), std::string::npos);
    EXPECT_NE(index_failure.find("engine/zel/graphics/assets/decals_builder"), std::string::npos);
    reader.files["wall.bg"] = quads(square(1.0f, 6), 6);
    const auto vertex_failure = failure();
    EXPECT_NE(vertex_failure.find("(internalizer->vertex_count() % 4) == 0"), std::string::npos) << vertex_failure;
    EXPECT_NE(vertex_failure.find("62"), std::string::npos);
    reader.files["wall.bg"] = quads({}, 0);
    EXPECT_TRUE(builder.try_build(*item, 3).empty());
}

TEST_F(DecalsBuilder, DecalFacesAgainstTheAverageNormal) {
    name_file("wall_basic_geometry", "wall.bg");
    reader.files["wall.bg"] = quads(square(1.0f), 6);
    auto decals = builder.try_build(*item, 3);
    ASSERT_EQ(decals.size(), 1u);
    auto direction_of = [&](const std::vector<vertex>& vertices) {
        reader.files["wall.bg"] = quads(vertices, 6);
        return builder.try_build(*item, 3).at(0)->direction();
    };
    const auto facing = direction_of(square(1.0f));
    EXPECT_FLOAT_EQ(facing.x, 0.0f);
    EXPECT_FLOAT_EQ(facing.z, -1.0f);
    auto cancelling = square(1.0f);
    cancelling[1].normal[2] = -1.0f;
    cancelling[3].normal[2] = -1.0f;
    const auto none = direction_of(cancelling);
    EXPECT_FLOAT_EQ(none.x, 0.0f);
    EXPECT_FLOAT_EQ(none.y, 0.0f);
    EXPECT_FLOAT_EQ(none.z, 0.0f);
}

TEST_F(DecalsBuilder, ParameterNodeHoldsTheOtherChildrenAndTheMaps) {
    name_file("wall_basic_geometry", "wall.bg");
    reader.files["wall.bg"] = quads(square(1.0f), 6);
    add(item->parameters.find("zel_decal")->get()->children, constant_parameter<float>("tiling", 2.0f));
    add(item->parameters.find("zel_decal")->get()->children,
        constant_parameter<math::vector<float, 2>>("uv", {{0.5f, 0.5f}}));
    const auto decals = builder.try_build(*item, 3);
    ASSERT_EQ(decals.size(), 1u);
    const auto& node = *decals[0]->parameters();
    EXPECT_NE(node.find(symbols.get("tiling")), nullptr);
    EXPECT_NE(node.find(symbols.get("uv")), nullptr);
    EXPECT_EQ(node.find(symbols.get("diffuse_map")), nullptr);
    const auto maps = node.find(symbols.get("decal_maps"));
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->children().size(), 4u);
    for (const char* map : {"diffuse_map", "normal_map", "opacity_map", "luminance_map"})
        ASSERT_NE(maps->find(symbols.get(map)), nullptr) << map;
    EXPECT_NE(decals[0]->diffuse_map(), nullptr);
}

TEST_F(DecalsBuilder, MalformedGeometryIsRefused) {
    name_file("wall_basic_geometry", "wall.bg");
    auto short_data = quads(square(1.0f), 6);
    short_data.streams[0].data.resize(sizeof(vertex) * 3 + 4);
    auto no_uv = quads(square(1.0f), 6);
    no_uv.streams[0].elements.erase(no_uv.streams[0].elements.begin() + 2);
    auto two_positions = quads(square(1.0f), 6);
    two_positions.streams.push_back(two_positions.streams[0]);
    const std::vector<std::pair<std::optional<basic_geometry_contents>, std::string>> cases{
        {short_data, "vertex data is shorter"},
        {no_uv, "needs a position, a normal and a texture coordinate"},
        {two_positions, "more than one position"},
        {std::nullopt, "holds no basic geometry"}};
    for (const auto& [contents, expected] : cases) {
        reader.files["wall.bg"] = contents;
        EXPECT_NE(failure().find(expected), std::string::npos) << expected << ": " << failure();
    }
    item->geometry = std::make_shared<scenestore::implicit_geometry>();
    EXPECT_NE(failure().find("has no mesh geometry"), std::string::npos);
}

}  // namespace
}  // namespace zel::graphics::assets
