// Force items built in code: which forces an item yields, the limits, the
// settings read per kind, and the packed constant block byte by byte.
#include "engine/zel/graphics/rendering/particle_force_parameters.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/graphics/rendering/tests/particle_parameter_fixtures.hpp"
#include "engine/zel/graphics/rendering/tests/test_transformation.hpp"
#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"

namespace zel::graphics::rendering {
namespace {

using testing::node_builder;
using testing::translation;
using kind = particle_force_parameters::kind;

// The class child of one force kind with every setting any kind reads.
std::shared_ptr<parameter_node> force_node(symbol_table& symbols, float amplitude,
                                           std::function<bool(float)> enabled = [](float) { return true; }) {
    node_builder b(symbols);
    b.animated<bool>("is_enabled", std::move(enabled))
        .constant("amplitude", amplitude)
        .constant("radial", 0.5f)
        .constant("radius", 3.0f)
        .constant("drop_length", 4.0f)
        .constant("radial_decay", 0.25f)
        .constant("axial_decay", 0.125f);
    return b.node();
}

class ParticleForceParameters : public ::testing::Test {
protected:
    // An item placed by a fixed matrix, carrying the given class children.
    item* add_item(const math::matrix4& placement,
                   std::vector<std::pair<const char*, std::shared_ptr<parameter_node>>> classes) {
        node_builder b(symbols);
        for (auto& [name, node] : classes) b.child(name, node);
        auto t = std::make_shared<testing::test_transformation>(placement, 0.0f, false);
        auto frame = std::make_shared<item_coordinate_frame>(
            "force_" + std::to_string(items.size()), std::make_shared<chained_transformation>(t, nullptr),
            math::matrix4::identity());
        items.push_back(std::make_shared<item>(frame, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                               std::vector<std::shared_ptr<decal>>{}, b.node()));
        return items.back().get();
    }
    std::vector<item*> pointers() const {
        std::vector<item*> out;
        for (const auto& i : items) out.push_back(i.get());
        return out;
    }

    symbol_table symbols;
    std::vector<std::shared_ptr<item>> items;
};

float float_at(const particle_force_constants& c, std::size_t byte) {
    float f = 0.0f;
    std::memcpy(&f, c.bytes.data() + byte, 4);
    return f;
}
std::int32_t int_at(const particle_force_constants& c, std::size_t byte) {
    std::int32_t i = 0;
    std::memcpy(&i, c.bytes.data() + byte, 4);
    return i;
}
math::matrix4 matrix_at(const particle_force_constants& c, std::size_t byte) {
    math::matrix4 m;
    std::memcpy(&m.elements[0][0], c.bytes.data() + byte, 64);
    return m;
}

void expect_empty_entry(const particle_force_constants& c, std::size_t entry) {
    SCOPED_TRACE("empty entry at " + std::to_string(entry));
    EXPECT_EQ(matrix_at(c, entry), math::matrix4::identity());
    EXPECT_EQ(matrix_at(c, entry + 64), math::matrix4::identity());
    const float expected[6] = {0.0f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(float_at(c, entry + 128 + 4 * i), expected[i]) << i;
}

TEST_F(ParticleForceParameters, ItemsYieldOneForcePerClassChildAndLearnTheirOwner) {
    add_item(translation(1, 0, 0), {{"zel_particle_attractor", force_node(symbols, 1.0f)},
                                    {"zel_particle_fan", force_node(symbols, 2.0f)}});
    add_item(translation(0, 2, 0), {});  // no force: keeps its place in the list
    add_item(translation(0, 0, 3), {{"zel_particle_vortex", force_node(symbols, 3.0f)}});
    particle_force_parameters forces(symbols, pointers());

    ASSERT_EQ(forces.forces(kind::attractor).size(), 1u);
    ASSERT_EQ(forces.forces(kind::fan).size(), 1u);
    ASSERT_EQ(forces.forces(kind::vortex).size(), 1u);
    EXPECT_EQ(forces.forces(kind::attractor)[0]->index, 0u);
    EXPECT_EQ(forces.forces(kind::fan)[0]->index, 0u);
    EXPECT_EQ(forces.forces(kind::vortex)[0]->index, 2u);
    EXPECT_EQ(forces.items(kind::fan)[0], items[0].get());
    EXPECT_EQ(items[0]->force_owner, &forces);
    EXPECT_EQ(items[2]->force_index, 2u);
    EXPECT_EQ(items[1]->force_owner, nullptr);

    // Settings read per kind: 4 for the attractor, 6 for the fan, 5 for the
    // vortex, the fan's kept apart from the attractor's of the same item.
    EXPECT_EQ(forces.parameters().size(), 15u);
    EXPECT_EQ(forces.forces(kind::attractor)[0]->radial.source(), nullptr);
    EXPECT_EQ(forces.forces(kind::attractor)[0]->drop_length.source(), nullptr);

    // Descriptions read the values update brought to the frame's time.
    particle_force_parameters::force_description d;
    forces.describe(kind::fan, 0, d);
    EXPECT_FALSE(d.enabled);
    forces.update(0.0f);
    forces.describe(kind::fan, 0, d);
    EXPECT_EQ(d.index, 0);
    EXPECT_TRUE(d.enabled);
    EXPECT_EQ(d.amplitude, 2.0f);
    EXPECT_EQ(d.radial, 0.0f);
    EXPECT_EQ(d.drop_length, 4.0f);
    EXPECT_EQ(d.axial_decay, 0.125f);
    EXPECT_EQ(d.world_to_force, translation(-1, 0, 0));
    forces.describe(kind::vortex, 0, d);
    EXPECT_EQ(d.radial, 0.5f);
    EXPECT_EQ(d.drop_length, 1.0f);
    EXPECT_EQ(d.axial_decay, 1.0f);
    forces.describe(kind::attractor, 0, d);
    EXPECT_EQ(d.radial, 0.0f);
    EXPECT_EQ(d.radius, 3.0f);
    EXPECT_EQ(d.radial_decay, 0.25f);

    std::vector<math::matrix4> matrices;
    forces.collect_matrices(matrices);
    ASSERT_EQ(matrices.size(), 3u);
    EXPECT_EQ(matrices[0], translation(-1, 0, 0));
    EXPECT_EQ(matrices[2], translation(0, 0, -3));
}

TEST_F(ParticleForceParameters, LimitsAndMissingSettingsEndTheConstruction) {
    struct limit_case {
        const char* class_name;
        std::size_t count;
        const char* message;
    };
    const limit_case cases[] = {
        {"zel_particle_vortex", 5, "More than 4 particle vortices are not supported!"},
        {"zel_particle_attractor", 5, "More than 4 particle attractors are not supported!"},
        {"zel_particle_fan", 5, "More than 4 particle fans are not supported!"},
        {"zel_particle_fan", 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.class_name) + " × " + std::to_string(c.count));
        items.clear();
        for (std::size_t i = 0; i < c.count; ++i) add_item(translation(0), {{c.class_name, force_node(symbols, 1.0f)}});
        if (!c.message) {
            EXPECT_NO_THROW(particle_force_parameters(symbols, pointers()));
            continue;
        }
        try {
            particle_force_parameters forces(symbols, pointers());
            FAIL() << "no error";
        } catch (const exceptions::any_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }

    items.clear();
    node_builder fan(symbols);
    fan.constant("is_enabled", true)
        .constant("amplitude", 1.0f)
        .constant("radius", 1.0f)
        .constant("drop_length", 1.0f)
        .constant("radial_decay", 1.0f);
    add_item(translation(0), {{"zel_particle_fan", fan.node()}});
    try {
        particle_force_parameters forces(symbols, pointers());
        FAIL() << "no error";
    } catch (const parameter_not_found& e) {
        EXPECT_EQ(e.message(), "Parameter \"axial_decay\" not found.");
    }
}

TEST_F(ParticleForceParameters, TheBlockHoldsEnabledForcesThenEmptyEntriesAndZeroedGaps) {
    // Two attractors, the second off from 1 s on; one fan.
    add_item(translation(1, 2, 3), {{"zel_particle_attractor", force_node(symbols, 7.0f)}});
    add_item(translation(0, 5, 0), {{"zel_particle_attractor", force_node(symbols, 9.0f, [](float t) { return t < 1.0f; })},
                                    {"zel_particle_fan", force_node(symbols, 11.0f)}});
    particle_force_parameters forces(symbols, pointers());
    forces.update(2.0f);
    std::vector<math::matrix4> matrices;
    forces.collect_matrices(matrices);

    // Stale bytes everywhere before packing, as in a reused stream section.
    particle_force_constants block;
    block.bytes.fill(std::byte{0xCD});
    const math::matrix4 system_world = translation(10, 0, 0);
    pack_force_constants(forces, system_world, matrices, block);

    EXPECT_EQ(int_at(block, 2048), 1);
    EXPECT_EQ(int_at(block, 2052), 0);
    EXPECT_EQ(int_at(block, 2056), 1);
    const math::matrix4 m = math::multiply(system_world, translation(-1, -2, -3));
    EXPECT_EQ(matrix_at(block, 128), m);
    EXPECT_EQ(matrix_at(block, 128 + 64), *math::inverse(m));
    const float attractor[6] = {7.0f, 0.0f, 3.0f, 1.0f, 0.25f, 1.0f};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(float_at(block, 128 + 128 + 4 * i), attractor[i]) << i;
    for (std::size_t e = 1; e < 4; ++e) expect_empty_entry(block, 128 + 160 * e);
    for (std::size_t e = 0; e < 4; ++e) expect_empty_entry(block, 768 + 160 * e);
    EXPECT_EQ(matrix_at(block, 1408), math::multiply(system_world, translation(0, -5, 0)));
    const float fan[6] = {11.0f, 0.0f, 3.0f, 4.0f, 0.25f, 0.125f};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(float_at(block, 1408 + 128 + 4 * i), fan[i]) << i;
    for (std::size_t e = 1; e < 4; ++e) expect_empty_entry(block, 1408 + 160 * e);

    auto zero = [&](std::size_t from, std::size_t to) {
        for (std::size_t b = from; b < to; ++b)
            if (block.bytes[b] != std::byte{0}) return false;
        return true;
    };
    EXPECT_TRUE(zero(0, 128));
    EXPECT_TRUE(zero(2060, 2064));
    for (std::size_t e = 0; e < 12; ++e) EXPECT_TRUE(zero(128 + 160 * e + 152, 128 + 160 * e + 160)) << e;

    // Before 1 s the second attractor takes the second entry; in world
    // space the matrices are the forces' own.
    forces.update(0.5f);
    pack_force_constants(forces, math::matrix4::identity(), matrices, block);
    EXPECT_EQ(int_at(block, 2048), 2);
    EXPECT_EQ(matrix_at(block, 128 + 160), translation(0, -5, 0));
    EXPECT_EQ(float_at(block, 128 + 160 + 128), 9.0f);
}

TEST_F(ParticleForceParameters, ASingularPlacementCannotBePacked) {
    math::matrix4 flat = math::matrix4::identity();
    flat[1][1] = 0.0f;
    add_item(flat, {{"zel_particle_vortex", force_node(symbols, 1.0f)}});
    particle_force_parameters forces(symbols, pointers());
    forces.update(0.0f);
    std::vector<math::matrix4> matrices;
    forces.collect_matrices(matrices);
    particle_force_constants block;
    try {
        pack_force_constants(forces, math::matrix4::identity(), matrices, block);
        FAIL() << "no error";
    } catch (const math::matrix_not_invertible& e) {
        EXPECT_EQ(e.message(), "gpu_particle_system particle_to_force not invertible");
    }
    // A disabled singular force takes no entry and is not inverted.
    items.clear();
    add_item(flat, {{"zel_particle_vortex", force_node(symbols, 1.0f, [](float) { return false; })}});
    particle_force_parameters off(symbols, pointers());
    off.update(0.0f);
    off.collect_matrices(matrices);
    EXPECT_NO_THROW(pack_force_constants(off, math::matrix4::identity(), matrices, block));
    EXPECT_EQ(int_at(block, 2052), 0);
}

}  // namespace
}  // namespace zel::graphics::rendering
