// Scene-store meshes: the paged pools, corner bookkeeping between points and
// polygons, materials of polygons, and the mesh record read from bytes
// written here, with its limits, and written back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/zel/scenestore/implicit_geometry.hpp"
#include "engine/zel/scenestore/mesh.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/tests/mesh_bytes.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::iff_chunk_id;
using zel::testing::error_message;

TEST(PolygonPools, PagesFillInOrderAndReuseReleasedSlots) {
    detail::polygon_pool pool;
    for (int i = 0; i < 256; ++i) pool.allocate_polygon();
    EXPECT_EQ(pool.page_count(), 1u);
    polygon* owner = pool.allocate_polygon();
    EXPECT_EQ(pool.page_count(), 2u);
    EXPECT_EQ(owner->corner_pool, &pool.corners());

    point p;
    std::vector<corner*> made;
    for (int i = 0; i < 769; ++i) made.push_back(pool.corners().allocate_corner(*owner, p));
    EXPECT_EQ(pool.corners().page_count(), 2u);
    EXPECT_EQ(p.corners.size(), 769u);
    // A released slot of the first page is the next one handed out.
    corner* freed = made[5];
    pool.corners().release_corner(freed);
    EXPECT_EQ(p.corners.size(), 768u);
    EXPECT_EQ(pool.corners().allocate_corner(*owner, p), freed);
    EXPECT_EQ(pool.corners().page_count(), 2u);
    pool.clear();
    EXPECT_TRUE(p.corners.empty());
    EXPECT_EQ(pool.page_count(), 0u);
}

struct triangle_mesh {
    triangle_mesh() {
        for (int i = 0; i < 3; ++i) points.push_back(m.add_point());
        face = m.add_polygon();
        for (point* p : points) m.add_corner(*face, *p);
    }
    mesh m;
    std::vector<point*> points;
    polygon* face = nullptr;
};

TEST(Meshes, CornersAreKeptInStepBetweenPointsAndPolygons) {
    triangle_mesh t;
    for (point* p : t.points) ASSERT_EQ(p->corners.size(), 1u);
    EXPECT_EQ(t.face->corners[1]->point, t.points[1]);
    t.m.clear_polygons();
    for (point* p : t.points) EXPECT_TRUE(p->corners.empty());

    triangle_mesh u;
    u.m.points.erase(u.m.points.begin() + 1);
    ASSERT_EQ(u.face->corners.size(), 2u);
    EXPECT_EQ(u.face->corners[0]->point, u.points[0]);
    EXPECT_EQ(u.face->corners[1]->point, u.points[2]);
}

TEST(Meshes, CollectMaterialsOnceEachInPolygonOrder) {
    triangle_mesh t;
    auto a = named_material("a"), b = named_material("b");
    t.face->material = a;
    t.m.add_polygon()->material = b;
    t.m.add_polygon()->material = a;
    t.m.add_polygon();  // no material: never a numbered entry
    material_table table;
    t.m.collect_materials(table);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at(1), a);
    EXPECT_EQ(table.at(2), b);
}

struct visit_log : geometry_visitor {
    void visit(const mesh&) override { seen += "mesh "; }
    void visit_shape(mesh&) override { seen += "mesh-shape "; }
    void visit(const implicit_geometry&) override { seen += "implicit "; }
    void visit_shape(implicit_geometry&) override { seen += "implicit-shape "; }
    std::string seen;
};

TEST(Meshes, VisitorsReachTheirCallbacks) {
    visit_log log;
    auto m = make_geometry(iff_chunk_id("MESH"));
    auto i = make_geometry(iff_chunk_id("IPCT"));
    m->accept(log);
    m->accept_shape(log);
    i->accept(log);
    i->accept_shape(log);
    EXPECT_EQ(log.seen, "mesh mesh-shape implicit implicit-shape ");
    EXPECT_EQ(geometry_type_id(*m), iff_chunk_id("MESH"));
    EXPECT_EQ(geometry_type_id(*i), iff_chunk_id("IPCT"));
}

TEST(MeshRecords, TriangleWithAttributesAndPairs) {
    mesh_read r(triangle_record() +
                attribute_chunk("PNTA", "position", "FLT3", {2, 0}, floats({1, 1, 1, 0, 0, 0})) +
                attribute_chunk("CRNA", "uv", "FLT2", {1, 0}, floats({0.5f, 0.5f, 1, 0})) +
                attribute_chunk("CRNA", "uv", "FLT1", {}, "") +  // a taken name keeps the first map
                chunk("SDFR", be32(1) + iff_text("ab") + iff_text("abc")) +
                chunk("PARN", chunk("NAME", iff_text("smooth"))) + chunk("JUNK", "x"));
    auto m = r.read();
    ASSERT_EQ(m->points.size(), 3u);
    ASSERT_EQ(m->polygons.size(), 1u);
    const polygon& face = *m->polygons[0];
    ASSERT_EQ(face.corners.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(face.corners[i]->point, m->points[i].get());
        EXPECT_EQ(m->points[i]->corners.size(), 1u);
    }
    auto& uv = dynamic_cast<attribute_map<corner*, zel::math::vector<float, 2>>&>(*m->corner_attributes.at("uv"));
    EXPECT_EQ(uv.find(face.corners[0])->second, (zel::math::vector<float, 2>{{1, 0}}));
    EXPECT_EQ(uv.find(face.corners[1])->second, (zel::math::vector<float, 2>{{0.5f, 0.5f}}));
    auto& position = dynamic_cast<attribute_map<point*, zel::math::vector<float, 3>>&>(
        *m->point_attributes.at("position"));
    EXPECT_EQ(position.find(m->points[2].get())->second, (zel::math::vector<float, 3>{{1, 1, 1}}));
    ASSERT_EQ(m->string_pairs.size(), 1u);
    EXPECT_EQ(m->string_pairs[0], (std::pair<std::string, std::string>{"ab", "abc"}));
    EXPECT_EQ(m->parameters.size(), 1u);
}

TEST(MeshRecords, PolygonGroupsSetMaterialsInRuns) {
    material_table table;
    auto first = named_material("first");
    table.add(first);
    const std::string geometry = chunk("PNTS", be32(3)) + chunk("CRNS", u32s({0, 1, 2, 0, 1, 2, 0, 1, 2})) +
                                 chunk("POLS", u32s({3, 3, 3}));
    const std::string groups = chunk("PGRP", chunk("POLS", be32(2)) + chunk("MTRL", be32(1))) +
                               chunk("PGRP", chunk("POLS", be32(1)) + chunk("MTRL", be32(0)));
    auto m = mesh_read(geometry + groups, &table).read();
    EXPECT_EQ(m->polygons[0]->material, first);
    EXPECT_EQ(m->polygons[1]->material, first);
    EXPECT_EQ(m->polygons[2]->material, nullptr);
}

TEST(MeshRecords, BrokenRecordsFailWithTheirMessages) {
    material_table table;
    table.add(named_material("only"));
    const std::string three = chunk("PNTS", be32(3)) + chunk("CRNS", u32s({0, 1, 2, 0, 1, 2, 0, 1, 2})) +
                              chunk("POLS", u32s({3, 3, 3}));
    struct bad_case {
        const char* name;
        std::string content;
        std::string message;
    } cases[] = {
        {"too few corners", chunk("PNTS", be32(3)) + chunk("CRNS", u32s({0, 1, 2, 0, 1})) + chunk("POLS", u32s({3, 3})),
         "Too few corners (need at least 6, 5 available)"},
        {"polygons before corners", chunk("PNTS", be32(3)) + chunk("POLS", u32s({3})),
         "Too few corners (need at least 3, 0 available)"},
        {"group past the polygons", three + chunk("PGRP", chunk("POLS", be32(3))) + chunk("PGRP", chunk("POLS", be32(1))),
         "Invalid polygon index 3 (3 polygons available)"},
        {"group before polygons", chunk("PGRP", chunk("POLS", be32(1))), "Invalid polygon index 0 (0 polygons available)"},
        {"unknown group material", three + chunk("PGRP", chunk("MTRL", be32(2)) + chunk("POLS", be32(1))),
         "Invalid material index 2 (max 1)"},
        {"corner of no point", chunk("PNTS", be32(3)) + chunk("CRNS", u32s({0, 1, 3})) + chunk("POLS", u32s({3})),
         "Invalid point index 3 (3 points available)"},
        {"attribute of no point", chunk("PNTS", be32(1)) + attribute_chunk("PNTA", "p", "FLT1", {1}, floats({1})),
         "Invalid index 1 (1 available)"},
        {"forged pair count", chunk("SDFR", be32(1000)), "Attempted to read past end of IFF chunk \"SDFR\""},
        {"empty point chunk", chunk("PNTS", ""), "Attempted to read past end of IFF chunk \"PNTS\""},
        {"attribute without type", chunk("PNTA", iff_text("p")), "Attempted to read past end of IFF chunk \"PNTA\""},
    };
    for (const auto& bad : cases)
        EXPECT_EQ(error_message([&] { mesh_read(bad.content, &table).read(); }), bad.message) << bad.name;
}

TEST(MeshRecords, TheBudgetBoundsWhatARecordMakes) {
    import_budget budget(8);
    const std::string content = chunk("PNTS", be32(4)) + chunk("CRNS", u32s({0, 1, 2, 3})) + chunk("POLS", u32s({4}));
    EXPECT_EQ(error_message([&] { mesh_read(content, nullptr, &budget).read(); }),
              "Scene is too large to import (more than 8 elements)");
    import_budget enough(9);
    EXPECT_EQ(error_message([&] { mesh_read(content, nullptr, &enough).read(); }), "(no error)");
    EXPECT_EQ(enough.used(), 9u);
    // A forged point count is refused before a point is made.
    import_budget scene_budget;
    EXPECT_EQ(error_message([&] { mesh_read(chunk("PNTS", be32(0xFFFFFFFF)), nullptr, &scene_budget).read(); }),
              "Scene is too large to import (more than 268435456 elements)");
    EXPECT_EQ(scene_budget.used(), 0u);
}

TEST(MeshRecords, PointSetsAppendAndRereadingReplacesGeometry) {
    const std::string content = chunk("PNTS", be32(2)) + chunk("PNTS", be32(1)) +
                                attribute_chunk("PNTA", "w", "FLT1", {0}, floats({5})) +
                                chunk("PARN", chunk("NAME", iff_text("a")));
    mesh_read r(content);
    auto m = r.read();
    ASSERT_EQ(m->points.size(), 3u);
    auto& w = dynamic_cast<attribute_map<point*, float>&>(*m->point_attributes.at("w"));
    EXPECT_EQ(w.find(m->points[2].get())->second, 5.0f);
    EXPECT_EQ(w.find(m->points[0].get()), nullptr);

    mesh_read again(triangle_record() + chunk("PARN", chunk("NAME", iff_text("b"))));
    m->read(again.bytes.outer, again.bytes.context);
    EXPECT_EQ(m->points.size(), 3u);
    EXPECT_EQ(m->polygons.size(), 1u);
    EXPECT_TRUE(m->point_attributes.empty());
    EXPECT_EQ(m->parameters.size(), 2u);
}

TEST(MeshRecords, WrittenMeshReadsBackGroupedByMaterial) {
    material_table table;
    auto a = named_material("a"), b = named_material("b");
    table.add(a);
    table.add(b);
    const std::string source =
        chunk("PNTS", be32(4)) + chunk("CRNS", u32s({0, 1, 2, 1, 2, 3, 2, 3, 0})) + chunk("POLS", u32s({3, 3, 3})) +
        chunk("PGRP", chunk("POLS", be32(1)) + chunk("MTRL", be32(1))) +
        chunk("PGRP", chunk("POLS", be32(1)) + chunk("MTRL", be32(2))) +
        chunk("PGRP", chunk("POLS", be32(1)) + chunk("MTRL", be32(1))) +
        attribute_chunk("CRNA", "uv", "FLT1", {3, 8}, floats({0.25f, 0.75f})) +
        chunk("SDFR", be32(1) + iff_text("k") + iff_text("")) + chunk("PARN", chunk("NAME", iff_text("p")));
    auto original = mesh_read(source, &table).read();

    exporter_context out_context;
    out_context.materials = &table;
    const std::string written = written_into_chunk([&](zel::iff_chunk_writer& w) { original->write(w, out_context); });
    // Two groups: material a with polygons 0 and 2, then b with polygon 1.
    const std::string expected =
        chunk("PNTS", be32(4)) + chunk("CRNS", u32s({0, 1, 2, 2, 3, 0, 1, 2, 3})) + chunk("POLS", u32s({3, 3, 3})) +
        chunk("PGRP", chunk("POLS", be32(2)) + chunk("MTRL", be32(1))) +
        chunk("PGRP", chunk("POLS", be32(1)) + chunk("MTRL", be32(2))) +
        attribute_chunk("CRNA", "uv", "FLT1", {5, 6}, floats({0.75f, 0.25f})) +
        chunk("SDFR", be32(1) + iff_text("k") + iff_text("")) +
        chunk("PARN", chunk("NAME", iff_text("p")));
    EXPECT_EQ(written, chunk("OUTR", expected));
    mesh_read back(written.substr(8), &table);
    auto copy = back.read();
    ASSERT_EQ(copy->polygons.size(), 3u);
    EXPECT_EQ(copy->polygons[0]->material, a);
    EXPECT_EQ(copy->polygons[1]->material, a);
    EXPECT_EQ(copy->polygons[2]->material, b);
    EXPECT_EQ(copy->polygons[2]->corners[0]->point, copy->points[1].get());
    auto& uv = dynamic_cast<attribute_map<corner*, float>&>(*copy->corner_attributes.at("uv"));
    EXPECT_EQ(uv.find(copy->polygons[2]->corners[0])->second, 0.25f);  // was corner 3, of polygon 1
    EXPECT_EQ(uv.find(copy->polygons[1]->corners[2])->second, 0.75f);  // was corner 8, of polygon 2
    EXPECT_EQ(copy->string_pairs, original->string_pairs);

    material_table unknown;
    exporter_context bad_context;
    bad_context.materials = &unknown;
    EXPECT_EQ(error_message([&] {
                  written_into_chunk([&](zel::iff_chunk_writer& w) { original->write(w, bad_context); });
              }),
              "Index not found for material \"a\"");
}

}  // namespace
