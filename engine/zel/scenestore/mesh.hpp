#pragma once
// Polygon geometry of the scene store ("MESH"): points, polygons made of
// corners, per-element attribute maps, a material per polygon, text pairs
// and parameters. A mesh has no coordinates of its own: positions, normals
// and the like are attribute maps keyed by point, corner or polygon.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/zel/scenestore/attribute_map.hpp"
#include "engine/zel/scenestore/geometry.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"
#include "engine/zel/scenestore/polygon_pool.hpp"

namespace zel::scenestore {

class mesh : public geometry {
public:
    template <class ElementPtr>
    using attribute_collection = std::map<std::string, attribute_map_ptr<ElementPtr>>;

    mesh() = default;
    ~mesh() override;
    mesh(const mesh&) = delete;
    mesh& operator=(const mesh&) = delete;

    void accept(geometry_visitor& visitor) const override { visitor.visit(*this); }
    void accept_shape(geometry_visitor& visitor) override { visitor.visit_shape(*this); }
    // Simplifies the parameter sources of every material its polygons use.
    void simplify_material_sources() override;
    // Adds each polygon's material, in polygon order, unless the table holds
    // it already; polygons without a material add nothing.
    void collect_materials(material_table& table) const override;
    // The mesh record; replaces everything but the parameters, to which the
    // record's parameters are added.
    void read(chunk_reader& reader, importer_context& context) override;
    void write(iff_chunk_writer& writer, exporter_context& context) const override;

    // A new point at the end of `points`.
    point* add_point();
    // A new polygon without material or corners at the end of `polygons`.
    polygon* add_polygon();
    // A new corner of `owner` for `used`, at the end of the polygon's winding.
    corner* add_corner(polygon& owner, point& used);
    // Releases the polygons with their corners; points stay, cornerless.
    void clear_polygons();
    // Destroys the points, taking their corners out of the polygons.
    void clear_points();
    // Room for the counts without growing the lists and page lists.
    void reserve_polygons(std::uint64_t polygons, std::uint64_t corners);

    std::vector<std::unique_ptr<point>> points;
    std::vector<polygon*> polygons;
    attribute_collection<point*> point_attributes;
    attribute_collection<corner*> corner_attributes;
    attribute_collection<polygon*> polygon_attributes;
    std::vector<std::pair<std::string, std::string>> string_pairs;
    parameter_collection parameters;
    // The items that deform the mesh when it is skinned, in skinning order.
    std::vector<std::string> deformer_names;

private:
    // Where `polygons` and their corners come from.
    detail::polygon_pool pool_;
};

}  // namespace zel::scenestore
