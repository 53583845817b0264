// The light builder's cube edge length: only an implicit geometry of type
// "cube", visited through the shape accept, sets it.
#include <gtest/gtest.h>

#include "engine/zel/graphics/assets/bounding_box_loader.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/implicit_geometry.hpp"
#include "engine/zel/scenestore/mesh.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"

namespace zel::graphics::assets {
namespace {

scenestore::implicit_geometry shape(const std::string& type, bool with_length = true) {
    scenestore::implicit_geometry g;
    g.type = type;
    if (with_length) {
        auto node = scenestore::make_parameter_node();
        node->name = "edge_length";
        node->value_source = std::make_shared<scenestore::constant_value_source<float>>(4.0f);
        g.parameters.insert(g.parameters.end(), node);
    }
    return g;
}

TEST(bounding_box_loader, cube_gives_its_edge_length_other_geometry_keeps_one) {
    const struct {
        const char* type;
        float expected;
    } cases[] = {{"cube", 4.0f}, {"Cube", 1.0f}, {"sphere", 1.0f}, {"cube ", 1.0f}};
    for (const auto& c : cases) {
        bounding_box_loader loader;
        auto g = shape(c.type);
        g.accept_shape(loader);
        EXPECT_EQ(loader.edge_length, c.expected) << c.type;
    }
    bounding_box_loader loader;
    scenestore::mesh mesh;
    mesh.accept_shape(loader);
    EXPECT_EQ(loader.edge_length, 1.0f);
    // The read-only visit is not the one the light builder uses.
    auto cube = shape("cube");
    cube.accept(loader);
    EXPECT_EQ(loader.edge_length, 1.0f);
}

TEST(bounding_box_loader, cube_without_edge_length_throws) {
    bounding_box_loader loader;
    auto g = shape("cube", false);
    EXPECT_THROW(g.accept_shape(loader), scenestore::parameter_not_found_exception);
}

}  // namespace
}  // namespace zel::graphics::assets
