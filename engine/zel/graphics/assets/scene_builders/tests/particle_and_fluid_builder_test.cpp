// The particle and fluid item builders over recording stand-ins of the
// particle and fluid systems, and the boundary file reader.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/scene_builders/boundary_particles.hpp"
#include "engine/zel/graphics/assets/scene_builders/fluid_builder.hpp"
#include "engine/zel/graphics/assets/scene_builders/particle_system_builder.hpp"
#include "engine/zel/graphics/rendering/chained_transformation.hpp"
#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/particle_emitter_parameters.hpp"
#include "engine/zel/graphics/rendering/tests/particle_parameter_fixtures.hpp"
#include "engine/zel/graphics/rendering/uv_animation_parameters.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace zel::graphics::assets {
namespace {

// The systems themselves belong to the particle and fluid subsystems; the
// stand-ins hand out non-owning pointers to a token they can recognise.
template <class T>
std::shared_ptr<T> token_pointer(int& token) {
    return std::shared_ptr<T>(reinterpret_cast<T*>(&token), [](T*) {});
}

using rendering::testing::full_emitter;
using rendering::testing::node_builder;

struct recording_particle_systems : gpu_particle_system_maker {
    std::shared_ptr<rendering::particle_system> make(const std::string& name, symbol_table&,
                                                     rendering::item_coordinate_frame&,
                                                     std::unique_ptr<rendering::particle_emitter_parameters> emitter,
                                                     std::unique_ptr<rendering::uv_animation_parameters> uv,
                                                     parameter<bool>) override {
        had_uv = uv != nullptr;
        emitter_item = emitter->item_name();
        system_name = name;
        return token_pointer<rendering::particle_system>(token);
    }
    int token = 0;
    std::string system_name;
    bool had_uv = false;
    std::string emitter_item;
};

struct recording_fluid_systems : fluid_system_maker {
    std::unique_ptr<fluid_settings> read_fluid(symbol_table&, rendering::item_node&,
                                               const std::shared_ptr<parameter_node>&) override {
        auto settings = std::make_unique<fluid_settings>();
        settings->never_enabled = never_enabled;
        return settings;
    }
    std::unique_ptr<foam_settings> read_foam(symbol_table&, rendering::item_node&,
                                             const std::shared_ptr<parameter_node>&) override {
        return std::make_unique<foam_settings>();
    }
    std::shared_ptr<physics::sph::fluid_system> make(const std::string&, symbol_table&,
                                                     rendering::item_coordinate_frame&,
                                                     std::unique_ptr<fluid_settings>, std::unique_ptr<foam_settings>,
                                                     std::vector<boundary_set> sets, parameter<bool>) override {
        boundary = std::move(sets);
        return token_pointer<physics::sph::fluid_system>(token);
    }
    int token = 0;
    bool never_enabled = false;
    std::vector<boundary_set> boundary;
};

std::vector<unsigned char> big_endian(std::uint32_t value) {
    return {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
            static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
}

class ItemEffectBuilders : public ::testing::Test {
protected:
    ItemEffectBuilders() {
        content = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("fluid-%%%%-%%%%");
        boost::filesystem::create_directories(content);
    }
    ~ItemEffectBuilders() override { boost::filesystem::remove_all(content); }

    boost::filesystem::path write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const auto path = content / name;
        std::ofstream out(path.string(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::vector<boundary_set> read(const std::vector<unsigned char>& bytes) {
        file_input_stream file(write("boundary.bin", bytes));
        return read_boundary_sets(file);
    }

    std::shared_ptr<parameter_node> fluid_item(bool with_foam, const std::string& boundary_file = "") {
        node_builder b(symbols);
        b.child("zel_fluid", std::make_shared<parameter_node>());
        if (with_foam) b.child("zel_foam", std::make_shared<parameter_node>());
        if (!boundary_file.empty()) b.text("boundary_particle_path", boundary_file);
        return b.node();
    }

    symbol_table symbols;
    boost::filesystem::path content;
    rendering::item_node node{"fire"};
    rendering::item_coordinate_frame frame{"fire", std::make_shared<rendering::chained_transformation>(nullptr, nullptr),
                                          math::matrix4::identity()};
    zel::testing::log_capture log;
};

TEST_F(ItemEffectBuilders, BoundaryFileHoldsSetsOfTwoArrays) {
    std::vector<unsigned char> bytes = big_endian(1);
    for (auto b : big_endian(2)) bytes.push_back(b);
    for (int i = 0; i < 64; ++i) bytes.push_back(static_cast<unsigned char>(i));
    const auto sets = read(bytes);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].first.size(), 2u);
    ASSERT_EQ(sets[0].second.size(), 2u);
    EXPECT_EQ(sets[0].first[1][0], std::byte{16});
    EXPECT_EQ(sets[0].second[0][0], std::byte{32});
    EXPECT_EQ(sets[0].second[1][15], std::byte{63});
    EXPECT_TRUE(read(big_endian(0)).empty());
}

TEST_F(ItemEffectBuilders, BoundaryCountsBeyondTheFileAreRefusedBeforeAllocating) {
    std::vector<unsigned char> huge_entries = big_endian(1);
    for (auto b : big_endian(0xffffffffu)) huge_entries.push_back(b);
    std::vector<unsigned char> huge_sets = big_endian(0xffffffffu);
    std::vector<unsigned char> short_array = big_endian(1);
    for (auto b : big_endian(2)) short_array.push_back(b);
    short_array.resize(short_array.size() + 63);
    for (const auto* bytes : {&huge_entries, &huge_sets, &short_array})
        EXPECT_THROW(read(*bytes), eof_reached);
}

TEST_F(ItemEffectBuilders, FluidReadsTheBoundaryFileWhenItExists) {
    std::vector<unsigned char> bytes = big_endian(2);
    for (int set = 0; set < 2; ++set) {
        for (auto b : big_endian(1)) bytes.push_back(b);
        bytes.resize(bytes.size() + 32);
    }
    write("boundary.bin", bytes);
    asset_loader assets(symbols, content);
    recording_fluid_systems systems;
    fluid_builder builder(symbols, assets, systems);
    auto fluid = builder.try_build(node, fluid_item(true, "boundary.bin"), frame);
    ASSERT_NE(fluid, nullptr);
    EXPECT_EQ(systems.boundary.size(), 2u);
    fluid = builder.try_build(node, fluid_item(true, "missing.bin"), frame);
    ASSERT_NE(fluid, nullptr);
    EXPECT_TRUE(systems.boundary.empty());
}

TEST_F(ItemEffectBuilders, FluidWithoutFoamFailsAndFoamAloneDoesNothing) {
    write("boundary.bin", big_endian(0));
    asset_loader assets(symbols, content);
    recording_fluid_systems systems;
    fluid_builder builder(symbols, assets, systems);
    try {
        builder.try_build(node, fluid_item(false, "boundary.bin"), frame);
        ADD_FAILURE() << "no failure";
    } catch (const exceptions::any_error& e) {
        EXPECT_STREQ(e.what(),
                     "Foam parameters not found, add an zel_foam with enabled = false for fluid with no foam");
    }
    node_builder foam_only(symbols);
    foam_only.child("zel_foam", std::make_shared<parameter_node>());
    EXPECT_EQ(builder.try_build(node, foam_only.node(), frame), nullptr);
}

TEST_F(ItemEffectBuilders, NeverEnabledFluidIsSkippedAndLogged) {
    asset_loader assets(symbols, content);
    recording_fluid_systems systems;
    systems.never_enabled = true;
    fluid_builder builder(symbols, assets, systems);
    EXPECT_EQ(builder.try_build(node, fluid_item(false), frame), nullptr);
    EXPECT_EQ(log.messages().back(), "fluid is never enabled: fire");
}

TEST_F(ItemEffectBuilders, EmitterIsBuiltOnlyWhenSwitchedOnDuringTheScene) {
    recording_particle_systems systems;
    particle_system_builder builder(symbols, 10.0f, systems);

    auto never = full_emitter(symbols);
    never.constant("is_enabled", false);
    EXPECT_EQ(builder.try_build(node, node_builder(symbols).child("zel_particle_emitter", never.node()).node(), frame),
              nullptr);
    EXPECT_EQ(log.messages().back(), "particle system is never enabled: fire");

    auto one_step = full_emitter(symbols);
    one_step.animated<bool>("is_enabled", [](float t) { return t > 0.0f && t < 1.5f / 120.0f; });
    auto system =
        builder.try_build(node, node_builder(symbols).child("zel_particle_emitter", one_step.node()).node(), frame);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(systems.system_name, "fire");
    EXPECT_EQ(systems.emitter_item, "fire");
    EXPECT_FALSE(systems.had_uv);

    auto uv = node_builder(symbols)
                  .constant("tile_x", 4)
                  .constant("tile_y", 2)
                  .constant("fps", 10.0f)
                  .constant("loop", 1)
                  .constant("random", false);
    ASSERT_NE(builder.try_build(node,
                                node_builder(symbols)
                                    .child("zel_particle_emitter", one_step.node())
                                    .child("zel_uv_animation", uv.node())
                                    .node(),
                                frame),
              nullptr);
    EXPECT_TRUE(systems.had_uv);
}

TEST_F(ItemEffectBuilders, UvAnimationAloneGivesNoParticleSystem) {
    recording_particle_systems systems;
    particle_system_builder builder(symbols, 10.0f, systems);
    auto uv = node_builder(symbols)
                  .constant("tile_x", 4)
                  .constant("tile_y", 2)
                  .constant("fps", 10.0f)
                  .constant("loop", 1)
                  .constant("random", false);
    EXPECT_EQ(builder.try_build(node, node_builder(symbols).child("zel_uv_animation", uv.node()).node(), frame),
              nullptr);
    EXPECT_TRUE(systems.emitter_item.empty());
}

TEST_F(ItemEffectBuilders, NoEmitterInAZeroLengthScene) {
    recording_particle_systems systems;
    particle_system_builder builder(symbols, 0.0f, systems);
    EXPECT_EQ(builder.try_build(node, node_builder(symbols).child("zel_particle_emitter", full_emitter(symbols).node()).node(),
                                frame),
              nullptr);
}

}  // namespace
}  // namespace zel::graphics::assets
