// Whole scene-store files through read_scene: the hierarchy and its links,
// groups and placeholders, decal materials, external models, the index
// errors and the files that must be refused. Files are spelled out byte by
// byte here; models are written into a temporary content folder.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/implicit_geometry.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/item_collection_value_source.hpp"
#include "engine/zel/scenestore/mesh.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/physics_records.hpp"
#include "engine/zel/scenestore/tests/scene_bytes.hpp"
#include "engine/zel/scenestore/translation.hpp"
#include "engine/zel/tests/error_message.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::testing::error_message;

std::vector<std::string> child_names(const item& parent_item) {
    std::vector<std::string> names;
    for (const auto& child : parent_item.children) names.push_back(child->name());
    return names;
}

TEST(SceneImporter, SingleItemBecomesTheRoot) {
    scene_read read;
    const std::string bytes = scene_file(item_chunk("a") + chunk("ROOT", be32(1))) + "trailing";
    auto s = read(bytes);
    ASSERT_TRUE(s->root);
    EXPECT_EQ(s->root->name(), "a");
    EXPECT_TRUE(s->root->children.empty());
    EXPECT_TRUE(s->materials.empty());
    EXPECT_TRUE(s->groups.empty());
    EXPECT_EQ(read.end_position, bytes.size() - 8);
    EXPECT_FALSE(read(scene_file(item_chunk("a")))->root);
}

TEST(SceneImporter, LinksAreResolvedAfterTheWholeFile) {
    // Children follow the order of their own chunks, whatever comes first;
    // references may point forward.
    const std::string top =
        item_chunk("c1", parent(3) + chunk("GEOM", be32(1))) + item_chunk("c2", parent(3) + chunk("GEOM", be32(1))) +
        item_chunk("root", chunk("CNST", be32(1)) + chunk("SDFR", be32(1) + floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                                                     11, 12, 13, 14, 15, 16}))) +
        item_chunk("c0", parent(3) + chunk("PRNT", be32(0)) + chunk("GEOM", be32(0)) +
                             chunk("JOIN", chunk("IREF", be32(1)) + chunk("IREF", be32(2)))) +
        chunk("GEOM", chunk("IPCT", chunk("TYPE", iff_text("cube")))) + chunk("CNST", u32s({2, 4, 0})) +
        chunk("ROOT", be32(3));
    auto s = scene_read()(scene_file(top));
    // A later "PRNT" 0 leaves the parent as it was.
    ASSERT_EQ(child_names(*s->root), (std::vector<std::string>{"c1", "c2", "c0"}));
    auto c1 = s->root->children[0], c2 = s->root->children[1], c0 = s->root->children[2];
    EXPECT_FALSE(c0->geometry);
    ASSERT_TRUE(c0->joint);
    EXPECT_EQ(c0->joint->first_item.lock(), c1);
    EXPECT_EQ(c0->joint->second_item.lock(), c2);
    EXPECT_EQ(c1->parent.lock(), s->root);
    ASSERT_TRUE(c1->geometry);
    EXPECT_EQ(c1->geometry, c2->geometry);
    EXPECT_EQ(std::dynamic_pointer_cast<implicit_geometry>(c1->geometry)->type, "cube");
    ASSERT_TRUE(s->root->constraint);
    EXPECT_EQ(s->root->constraint->owner.lock(), s->root);
    ASSERT_EQ(s->root->constraint->items->size(), 2u);
    EXPECT_EQ((*s->root->constraint->items)[0].lock(), c0);
    EXPECT_TRUE((*s->root->constraint->items)[1].expired());
    ASSERT_EQ(s->root->deformers.size(), 1u);
    EXPECT_EQ(s->root->deformers[0].deformer.lock(), c1);
    EXPECT_EQ(s->root->deformers[0].matrix.elements[1][2], 7.0f);
}

TEST(SceneImporter, IndexErrorsNameTheIndexAndTheCount) {
    const std::string four = item_chunk("a") + item_chunk("b") + item_chunk("c") + item_chunk("d");
    struct bad_case {
        const char* name;
        std::string top;
        std::string message;
    } cases[] = {
        {"parent", four + item_chunk("e", parent(6)), "Invalid item index 6 (6 items available)"},
        {"root", four + chunk("ROOT", be32(5)), "Invalid item index 5 (5 items available)"},
        {"group", four + chunk("GRP ", chunk("NAME", iff_text("g")) + chunk("IREF", be32(9))),
         "Invalid item index 9 (5 items available)"},
        {"constraint", item_chunk("a", chunk("CNST", be32(1))), "Invalid constraint index 1 (1 items available)"},
        {"geometry", item_chunk("a", chunk("GEOM", be32(1))), "Invalid geometry index 1 (1 geometries available)"},
        {"deformer", item_chunk("a", chunk("SDFR", be32(2) + std::string(64, '\0'))),
         "Invalid item index 2 (2 items available)"},
        {"collection", chunk("CNST", u32s({1, 3})) + item_chunk("a"), "Invalid item index 3 (2 items available)"},
        {"geometry type", chunk("GEOM", chunk("CUBE", "")), "Unsupported geometry type \"CUBE\""},
        {"transformation type", item_chunk("a", chunk("LTRN", chunk("TRNS", ""))),
         "Unsupported transformation type \"TRNS\""},
        {"group material", chunk("GEOM", chunk("MESH", chunk("PGRP", chunk("MTRL", be32(1))))),
         "Invalid material index 1 (max 0)"},
        {"two joints",
         item_chunk("a", chunk("JOIN", chunk("IREF", be32(1)) + chunk("IREF", be32(1))) +
                             chunk("JOIN", chunk("IREF", be32(1)) + chunk("IREF", be32(1)))),
         "indices.size() == 2"},
    };
    for (const auto& bad : cases) {
        const std::string message = error_message([&] { scene_read()(scene_file(bad.top)); });
        EXPECT_NE(message.find(bad.message), std::string::npos) << bad.name << ": " << message;
    }
    EXPECT_EQ(error_message([] { scene_read()(chunk("FORM", "ZSCX")); }), "Not an zel scenestore file");
}

TEST(SceneImporter, ParentCyclesAndDeepChainsAreRefused) {
    EXPECT_EQ(error_message([] { scene_read()(scene_file(item_chunk("a", parent(2)) + item_chunk("b", parent(1)))); }),
              "Item \"a\" is its own ancestor");
    EXPECT_EQ(error_message([] { scene_read()(scene_file(item_chunk("self", parent(1)))); }),
              "Item \"self\" is its own ancestor");
    const auto chain = [](std::uint32_t depth) {
        std::string items = item_chunk("0");
        for (std::uint32_t i = 2; i <= depth; ++i) items += item_chunk("x", parent(i - 1));
        return scene_file(items + chunk("ROOT", be32(1)));
    };
    EXPECT_EQ(error_message([&] { scene_read()(chain(1024)); }), "(no error)");
    EXPECT_EQ(error_message([&] { scene_read()(chain(1025)); }), "Item hierarchy deeper than 1024 levels");
}

TEST(SceneImporter, GroupsKeepMemberOrderAndPlaceholdersAreReplaced) {
    zel::testing::log_capture log;
    const std::string top =
        item_chunk("root") + item_chunk("a", parent(1)) + item_chunk("b", parent(2)) +
        item_chunk("ph", parent(1) + text_parameter("placeholder_item", "root.a.b")) +
        item_chunk("lost", parent(1) + text_parameter("placeholder_item", "root.x")) +
        chunk("GRP ", chunk("NAME", iff_text("g")) + chunk("IREF", be32(5))) +
        chunk("GRP ", chunk("NAME", iff_text("g")) + chunk("IREF", be32(2)) + chunk("IREF", be32(0)) +
                          chunk("IREF", be32(1))) +
        chunk("GRP ", chunk("NAME", iff_text("p")) + chunk("IREF", be32(4)) + chunk("IREF", be32(5))) +
        chunk("ROOT", be32(1));
    auto s = scene_read()(scene_file(top));
    const auto& g = s->groups.at("g");
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0]->name(), "a");
    EXPECT_EQ(g[1]->name(), "root");
    const auto& p = s->groups.at("p");
    EXPECT_EQ(p[0]->name(), "b");
    // The unresolved placeholder stays in its group but leaves the root.
    EXPECT_EQ(p[1]->name(), "lost");
    EXPECT_TRUE(p[1]->parent.expired());
    EXPECT_EQ(child_names(*s->root), (std::vector<std::string>{"a"}));
    const auto warnings = log.messages_at(&zel::logging::warning);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "referenced item root.x not found"), warnings.end());
}

TEST(SceneImporter, DecalMaterialsGiveTheirNodeToItemsAndLeaveTheTable) {
    // Polygon 0 has no material, polygon 1 the decal one.
    const std::string mesh = chunk(
        "GEOM", chunk("MESH", chunk("PNTS", be32(3)) + chunk("CRNS", u32s({0, 1, 2, 0, 1, 2})) +
                                  chunk("POLS", u32s({3, 3})) + chunk("PGRP", chunk("POLS", be32(1))) +
                                  chunk("PGRP", chunk("POLS", be32(1)) + chunk("MTRL", be32(2)))));
    const std::string top = chunk("MTRL", chunk("NAME", iff_text("plain"))) +
                            chunk("MTRL", chunk("NAME", iff_text("decal")) + text_parameter("zel_decal", "yes")) +
                            chunk("MTRL", chunk("NAME", iff_text("last"))) + mesh + item_chunk("root") +
                            item_chunk("one", parent(1) + chunk("GEOM", be32(1))) +
                            item_chunk("two", parent(1) + chunk("GEOM", be32(1)) + text_parameter("zel_decal", "own")) +
                            chunk("ROOT", be32(1));
    scene_read read;
    auto s = read(scene_file(top));
    ASSERT_EQ(s->materials.size(), 2u);
    EXPECT_EQ(s->materials.at(1)->name, "plain");
    EXPECT_EQ(s->materials.at(2)->name, "last");
    const auto& one = s->root->children[0];
    const auto& two = s->root->children[1];
    const auto& decal_material = std::dynamic_pointer_cast<zel::scenestore::mesh>(one->geometry)->polygons[1]->material;
    EXPECT_EQ(decal_material->name, "decal");
    // The very node of the material; an item's own node of that name stays.
    EXPECT_EQ(*one->parameters.find("zel_decal"), *decal_material->parameters.find("zel_decal"));
    constant_value<std::string> own;
    own.set_source((*two->parameters.find("zel_decal"))->value_source);
    EXPECT_EQ(own.value(), "own");
    EXPECT_GT(read.progress.steps, 0u);
}

class ExternalModels : public ::testing::Test {
protected:
    void write(const std::string& relative, const std::string& bytes) {
        const auto path = content / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::shared_ptr<scene> read(const std::string& top) { return reader(scene_file(top), content.string()); }

    zel::testing::temp_folder folder;
    std::filesystem::path content = folder / "content";
    scene_read reader;
};

TEST_F(ExternalModels, AreLoadedOnceAndGraftedOntoEveryItem) {
    write("models/car.zelscenestore",
          scene_file(chunk("MTRL", chunk("NAME", iff_text("paint"))) + chunk("MTRL", chunk("NAME", iff_text("own"))) +
                     item_chunk("car") + item_chunk("wheel", parent(1)) + chunk("ROOT", be32(1))));
    const std::string top = chunk("MTRL", chunk("NAME", iff_text("paint"))) + item_chunk("root") +
                            item_chunk("a", parent(1) + text_parameter("external_zelmodel", "zel/models/car.zelscenestore")) +
                            item_chunk("b", parent(1) + text_parameter("external_zelmodel", "zel\\models/car.zelscenestore")) +
                            item_chunk("c", parent(1) + text_parameter("external_zelmodel", "zel/models/car.zelscenestore")) +
                            chunk("ROOT", be32(1));
    auto s = read(top);
    EXPECT_EQ(reader.progress.messages,
              (std::vector<std::string>{"Importing zel/models/car.zelscenestore", "Importing zel\\models/car.zelscenestore"}));
    const auto& a = s->root->children[0];
    const auto& c = s->root->children[2];
    EXPECT_EQ(child_names(*a), (std::vector<std::string>{"wheel"}));
    EXPECT_NE(a->children[0], c->children[0]);
    // The grafted parameters are the model root's, with the path node.
    EXPECT_EQ(a->parameters.begin()->get(), c->parameters.begin()->get());
    EXPECT_EQ(a->parameters.size(), 1u);
    // "paint" is taken by name; "own" joins the table.
    ASSERT_EQ(s->materials.size(), 2u);
    EXPECT_EQ(s->materials.at(2)->name, "own");
}

TEST_F(ExternalModels, MissingEscapingAndSelfReferencingModelsAreRefused) {
    write("self.zelscenestore",
          scene_file(item_chunk("s", text_parameter("external_zelmodel", "self.zelscenestore")) + chunk("ROOT", be32(1))));
    write("ping.zelscenestore",
          scene_file(item_chunk("p", text_parameter("external_zelmodel", "pong.zelscenestore")) + chunk("ROOT", be32(1))));
    write("pong.zelscenestore",
          scene_file(item_chunk("p", text_parameter("external_zelmodel", "zel/ping.zelscenestore")) + chunk("ROOT", be32(1))));
    write("../outside.zelscenestore", scene_file(item_chunk("o") + chunk("ROOT", be32(1))));
    const std::string missing_path = (content / "models/none.zelscenestore").string();
    struct bad_case {
        std::string path;
        std::string message;
    } cases[] = {
        {"zel/models/none.zelscenestore", "Referenced model \"" + missing_path +
                                              "\" is missing and the scene cannot be loaded. Check that the source "
                                              "file exists."},
        {"../outside.zelscenestore", "Referenced model \"../outside.zelscenestore\" lies outside the content folder"},
        {"models/..\\..\\outside.zelscenestore",
         "Referenced model \"models/..\\..\\outside.zelscenestore\" lies outside the content folder"},
        {"/etc/passwd", "Referenced model \"/etc/passwd\" lies outside the content folder"},
        {"self.zelscenestore", "Referenced model \"" + (content / "self.zelscenestore").string() + "\" includes itself"},
        {"ping.zelscenestore", "Referenced model \"" + (content / "ping.zelscenestore").string() + "\" includes itself"},
    };
    for (const auto& bad : cases)
        EXPECT_EQ(error_message([&] { read(item_chunk("x", text_parameter("external_zelmodel", bad.path))); }),
                  bad.message)
            << bad.path;
    EXPECT_EQ(error_message([&] { read(item_chunk("x", chunk("PARN", chunk("NAME", iff_text("external_zelmodel"))))); }),
              error_message([] {
                  constant_value<std::string> holder;
                  holder.set_source(std::shared_ptr<animatable_value_source_base>());
                  holder.value();
              }));
}

TEST_F(ExternalModels, NestingIsBounded) {
    // m0 names m1, which names m2, ... up to m9.
    for (int i = 0; i < 10; ++i)
        write("m" + std::to_string(i) + ".zelscenestore",
              scene_file(item_chunk("m", text_parameter("external_zelmodel", "m" + std::to_string(i + 1) +
                                                                                ".zelscenestore")) +
                         chunk("ROOT", be32(1))));
    write("m10.zelscenestore", scene_file(item_chunk("end") + chunk("ROOT", be32(1))));
    EXPECT_EQ(error_message([&] { read(item_chunk("x", text_parameter("external_zelmodel", "m0.zelscenestore"))); }),
              "Referenced model \"" + (content / "m8.zelscenestore").string() + "\" is nested more than 8 models deep");
    EXPECT_EQ(error_message([&] { read(item_chunk("x", text_parameter("external_zelmodel", "m3.zelscenestore"))); }),
              "(no error)");
}

TEST_F(ExternalModels, GraftsCountAgainstTheBudget) {
    std::string model = item_chunk("m");
    for (int i = 0; i < 50; ++i) model += item_chunk("part", parent(1));
    write("m.zelscenestore", scene_file(model + chunk("ROOT", be32(1))));
    std::string top = item_chunk("root");
    for (int i = 0; i < 100; ++i) top += item_chunk("use", parent(1) + text_parameter("external_zelmodel", "m.zelscenestore"));
    import_budget budget(1000);
    zel::testing::memory_source stream(scene_file(top + chunk("ROOT", be32(1))));
    EXPECT_EQ(error_message([&] { read_scene(stream, reader.progress, true, content.string(), budget); }),
              "Scene is too large to import (more than 1000 elements)");
}

}  // namespace
