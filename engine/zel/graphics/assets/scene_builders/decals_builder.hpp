#pragma once
// Makes the decals of a scene item with a "zel_decal" parameter: every quad
// (four vertices, six indices) of the basic-geometry files its mesh names
// becomes one decal, placed by the quad's corners, facing against the
// quad's average normal and textured by the four maps "zel_decal" names.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "engine/zel/graphics/assets/texture_2d_asset_loader.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::scenestore {
class item;
}
namespace zel::graphics::rendering {
class decal;
}

namespace zel::graphics::assets {

class asset_loader;

// What the decals builder reads of a basic-geometry file.
struct basic_geometry_contents {
    struct element {
        std::string semantic;
        std::int32_t format = 0;  // graphics format numbering
        std::uint32_t offset = 0;
    };
    struct stream {
        std::uint32_t stride = 0;
        std::vector<element> elements;
        std::vector<std::byte> data;
    };
    std::int32_t vertex_count = 0;
    std::vector<std::uint16_t> indices;
    std::vector<stream> streams;
};

// The basic-geometry file reader, reached through one seam: the contents of
// the file, or null when it holds another kind of object. A missing file
// throws the file stream's error.
class basic_geometry_reader {
public:
    virtual ~basic_geometry_reader() = default;
    virtual std::unique_ptr<basic_geometry_contents> read(const boost::filesystem::path& path,
                                                          symbol_table& symbols) = 0;
};

class decals_builder {
public:
    decals_builder(symbol_table& symbols, asset_loader& assets, texture_2d_asset_loader& textures,
                   basic_geometry_reader& reader);

    // Empty, reading no file, when the item has no "zel_decal". A vertex
    // count that is no multiple of four or an index count that does not
    // match fails the engine checks; a geometry that is no mesh, a file of
    // another object kind, vertex data shorter than the vertex count needs
    // and a quad without exactly one position, normal and texture
    // coordinate each throw exceptions::any_error. Texture lookups and the
    // decal constructor fail as they do.
    std::vector<std::shared_ptr<rendering::decal>> try_build(const scenestore::item& item,
                                                              std::uint32_t frames_in_flight);

private:
    symbol_table& symbols_;
    asset_loader& assets_;
    texture_2d_asset_loader& textures_;
    basic_geometry_reader& reader_;
};

}  // namespace zel::graphics::assets
