// A scene written by write_scene reads back into the same scene, and the
// bytes are stable from one write to the next. The first scene is spelled
// out byte by byte with every kind of top-level and item record.
#include <gtest/gtest.h>

#include "engine/zel/memory_output_stream.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/implicit_geometry.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/mesh.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/physics_records.hpp"
#include "engine/zel/scenestore/scene_writer.hpp"
#include "engine/zel/scenestore/tests/scene_bytes.hpp"
#include "engine/zel/scenestore/transformation.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::testing::error_message;

std::string collection_parameter(const std::string& name, std::initializer_list<std::uint32_t> indices) {
    return chunk("PARN", chunk("NAME", iff_text(name)) +
                             chunk("VSRC", chunk("ICOL", be32(static_cast<std::uint32_t>(indices.size())) + u32s(indices))));
}

std::string translation_of(float x, float y, float z) {
    return chunk("TRAN", chunk("AMNT", chunk("COF3", floats({x, y, z}))));
}

std::string every_record() {
    const std::string mesh_record =
        chunk("PNTS", be32(4)) + chunk("CRNS", u32s({0, 1, 2, 2, 3, 0})) + chunk("POLS", u32s({3, 3})) +
        chunk("PGRP", chunk("POLS", be32(1)) + chunk("MTRL", be32(2))) +
        chunk("PGRP", chunk("POLS", be32(1)) + chunk("MTRL", be32(1))) +
        attribute_chunk("PNTA", "position", "FLT3", {0, 1, 2, 3}, floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0})) +
        attribute_chunk("POLA", "weight", "FLT1", {1}, floats({0.5f})) +
        chunk("SDFR", be32(1) + iff_text("source") + iff_text("tool")) + text_parameter("smoothing", "on");
    const std::string top =
        chunk("MTRL", chunk("NAME", iff_text("m1")) + text_parameter("shader", "metal")) +
        chunk("MTRL", chunk("NAME", iff_text("m2"))) +
        chunk("FORC", text_parameter("kind", "gravity")) + chunk("FORC", "") +
        chunk("PHYS", chunk("FREF", be32(1)) + chunk("FREF", be32(0)) + chunk("FREF", be32(7))) +
        chunk("GEOM", chunk("MESH", mesh_record)) +
        chunk("GEOM", chunk("IPCT", chunk("TYPE", iff_text("sphere")) + chunk("MTRL", be32(2)))) +
        chunk("CNST", u32s({2, 2, 3})) +
        item_chunk("root", collection_parameter("watched", {3, 0, 2}) + chunk("LTRN", translation_of(1, 2, 3))) +
        item_chunk("a", parent(1) + chunk("GEOM", be32(1)) + chunk("CNST", be32(1)) +
                            chunk("SDFR", be32(3) + floats({1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1})) +
                            chunk("RIGB", text_parameter("mass", "2")) +
                            chunk("BLTR", translation_of(0, 1, 0))) +
        item_chunk("b", parent(1) + chunk("GEOM", be32(2)) +
                            chunk("JOIN", chunk("IREF", be32(1)) + chunk("IREF", be32(2)) + text_parameter("hinge", "x")) +
                            chunk("CLOT", text_parameter("stiff", "1")) + chunk("FLUI", "")) +
        item_chunk("loose") +
        chunk("GRP ", chunk("NAME", iff_text("g")) + chunk("IREF", be32(3)) + chunk("IREF", be32(4))) +
        text_parameter("scene_note", "hello") + chunk("ROOT", be32(1));
    return scene_file(top);
}

std::string written(const scene& s) {
    zel::memory_output_stream out;
    write_scene(out, s);
    return out.bytes();
}

std::string text_of(const parameter_collection& parameters, const std::string& name) {
    constant_value<std::string> holder;
    holder.set_source(parameters.value_source(name));
    return holder.value();
}

TEST(SceneRoundTrip, WrittenSceneReadsBackTheSame) {
    auto original = scene_read()(every_record());
    const std::string first = written(*original);
    auto copy = scene_read()(first);
    EXPECT_EQ(written(*copy), first);

    ASSERT_TRUE(copy->root);
    EXPECT_EQ(copy->root->name(), "root");
    ASSERT_EQ(copy->root->children.size(), 2u);
    const auto& a = copy->root->children[0];
    const auto& b = copy->root->children[1];
    EXPECT_EQ(a->name(), "a");
    EXPECT_EQ(copy->root->transformation->evaluate(0.0f)[0][3], 1.0f);
    EXPECT_EQ(a->base_transformation->evaluate(0.0f)[1][3], 1.0f);

    // Item references: the collection, the constraint, the deformer, the joint.
    auto watched = std::dynamic_pointer_cast<animatable_value_source<std::shared_ptr<weak_item_collection>>>(
                       copy->root->parameters.value_source("watched"))
                       ->value(0.0f);
    ASSERT_EQ(watched->size(), 3u);
    EXPECT_EQ((*watched)[0].lock(), b);
    EXPECT_TRUE((*watched)[1].expired());
    EXPECT_EQ((*watched)[2].lock(), a);
    EXPECT_EQ(a->constraint->owner.lock(), a);
    EXPECT_EQ((*a->constraint->items)[1].lock(), b);
    EXPECT_EQ(a->deformers.at(0).deformer.lock(), b);
    EXPECT_EQ(a->deformers.at(0).matrix[1][3], 5.0f);
    EXPECT_EQ(b->joint->first_item.lock(), copy->root);
    EXPECT_EQ(b->joint->second_item.lock(), a);
    EXPECT_EQ(text_of(b->joint->parameters, "hinge"), "x");
    EXPECT_EQ(text_of(a->rigid_body->parameters, "mass"), "2");
    EXPECT_TRUE(b->cloth && b->fluid);

    // Geometry with its materials and per-element data.
    auto shape = std::dynamic_pointer_cast<mesh>(a->geometry);
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->polygons.size(), 2u);
    EXPECT_EQ(shape->polygons[0]->material->name, "m2");
    EXPECT_EQ(shape->polygons[1]->material->name, "m1");
    EXPECT_EQ(shape->polygons[1]->corners[0]->point, shape->points[2].get());
    EXPECT_EQ(shape->point_attributes.at("position")->size(), 4u);
    auto& weight = dynamic_cast<attribute_map<polygon*, float>&>(*shape->polygon_attributes.at("weight"));
    EXPECT_EQ(weight.find(shape->polygons[1])->second, 0.5f);
    EXPECT_EQ(shape->string_pairs.at(0).second, "tool");
    EXPECT_EQ(text_of(shape->parameters, "smoothing"), "on");
    auto sphere = std::dynamic_pointer_cast<implicit_geometry>(b->geometry);
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->type, "sphere");
    EXPECT_EQ(sphere->materials.at(1), copy->materials.at(2));
    EXPECT_EQ(text_of(copy->materials.at(1)->parameters, "shader"), "metal");

    // Scene-wide records.
    ASSERT_EQ(copy->groups.at("g").size(), 2u);
    EXPECT_EQ(copy->groups.at("g")[1]->name(), "loose");
    EXPECT_EQ(text_of(copy->parameters, "scene_note"), "hello");
    ASSERT_EQ(copy->physics_scenes.size(), 1u);
    const auto& forces = copy->physics_scenes[0]->forces;
    ASSERT_EQ(forces.size(), 3u);
    EXPECT_EQ(forces[1], copy->forces.at(0));
    EXPECT_EQ(text_of(forces[1]->parameters, "kind"), "gravity");
    EXPECT_EQ(forces[0], copy->forces.at(1));
    EXPECT_FALSE(forces[2]);
}

TEST(SceneRoundTrip, MeshesOfPointsOnlyReadAndWriteBack) {
    // Points carry no bytes of their own: a cloud without polygons is a
    // valid mesh, however few bytes follow its count.
    for (const std::uint32_t count : {1u, 29u, 40u, 5000u}) {
        const std::string file = scene_file(chunk("GEOM", chunk("MESH", chunk("PNTS", be32(count)))) +
                                             item_chunk("root", chunk("GEOM", be32(1))) + chunk("ROOT", be32(1)));
        std::shared_ptr<scene> original;
        ASSERT_EQ(error_message([&] { original = scene_read()(file); }), "(no error)") << count;
        auto cloud = std::dynamic_pointer_cast<mesh>(original->root->geometry);
        ASSERT_TRUE(cloud) << count;
        EXPECT_EQ(cloud->points.size(), count);
        EXPECT_TRUE(cloud->polygons.empty());

        const std::string first = written(*original);
        std::shared_ptr<scene> copy;
        ASSERT_EQ(error_message([&] { copy = scene_read()(first); }), "(no error)") << count;
        EXPECT_EQ(std::dynamic_pointer_cast<mesh>(copy->root->geometry)->points.size(), count);
        EXPECT_EQ(written(*copy), first);
    }
}

TEST(SceneRoundTrip, DroppedCollectionsAreStillResolvedSafely) {
    // The second node of a taken name is dropped with its collection while
    // the file is read; resolving must not touch freed memory.
    const std::string top = item_chunk("root", collection_parameter("watched", {1}) + collection_parameter("watched", {1})) +
                            chunk("ROOT", be32(1));
    auto s = scene_read()(scene_file(top));
    EXPECT_EQ(s->root->parameters.size(), 1u);
    EXPECT_EQ(error_message([&] { written(*s); }), "(no error)");
}

}  // namespace
