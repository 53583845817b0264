// From a scene-store file to drawable materials: the file's materials are
// built, the constants of their static input sets written once and read
// back from the device buffer, and every pass shader they got compiles
// through the shader compiler stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/zel/dx/tests/shader_compiler_fixture.hpp"
#include "engine/zel/graphics/assets/tests/material_builder_fixtures.hpp"
#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/static_constant_buffer.hpp"
#include "engine/zel/memory_output_stream.hpp"
#include "engine/zel/scenestore/scene_writer.hpp"
#include "engine/zel/scenestore/tests/scene_bytes.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace zel::graphics::assets {
namespace {

using namespace testing;

std::shared_ptr<scenestore::scene> written_and_read(const scenestore::scene& source) {
    zel::memory_output_stream out;
    scenestore::write_scene(out, source);
    const zel::testing::temp_folder folder;
    const auto file = folder.path() / "materials.zscs";
    std::ofstream(file, std::ios::binary) << out.bytes();
    std::ifstream in(file, std::ios::binary);
    return scenestore::testing::scene_read()(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(MaterialScene, AFilesMaterialsAreBuiltWrittenAndCompiled) {
    scenestore::scene source;
    item glowing = luminance_item();
    const auto rock = scene_material("rock", {properties_item(true), material_item("rock_d.dds")});
    const auto lamp = scene_material("lamp", {material_item("lamp_d.dds"), glowing});
    const auto pane = scene_material("pane", {material_item("pane_d.dds"), transparency_item()});
    for (const auto& m : {rock, lamp, pane}) source.materials.add(m);
    const auto scene = written_and_read(source);
    ASSERT_EQ(scene->materials.size(), 3u);

    builder_fixture f;
    const testing::tagged_medium fog("fog");
    rendering::medium* medium = const_cast<testing::tagged_medium*>(&fog);
    f.builder->build(std::vector<std::shared_ptr<scenestore::material>>(scene->materials.begin(),
                                                                        scene->materials.end()),
                     medium, f.table);
    f.table.build_material_tables();
    const material_cache_base& made = f.builder->materials();
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(f.table.luminance_indices(), (std::vector<std::uint32_t>{0, 0, 1, 2, 0, 0}));

    // The scene build writes every static set once.
    static_constant_buffer constants(*f.device.device);
    int written = 0;
    for (const auto& [name, m] : made)
        if (m->shader_inputs()->is_static()) {
            m->shader_inputs()->write_constants(constants);
            ++written;
        }
    EXPECT_EQ(written, 6);
    constants.flush();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(platform::d3d12::resource_bytes(
        dx::native_ptr<ID3D12Resource>(constants.gpu_buffer().native().afr_data(0))));
    for (const auto& [name, m] : made) {
        SCOPED_TRACE(name);
        const shader_constants_binding& block = m->shader_inputs()->constants();
        const constant_buffer_entry* diffuse = block.reflection()->find("DiffuseColor");
        const constant_buffer_entry* height = block.reflection()->find("HeightScale");
        ASSERT_TRUE(diffuse && height);
        float3 color;
        float scale;
        std::memcpy(&color, bytes + block.section_offset() + diffuse->offset, sizeof color);
        std::memcpy(&scale, bytes + block.section_offset() + height->offset, sizeof scale);
        EXPECT_EQ(color, (float3{{0.5f, 0.25f, 1.0f}}));
        EXPECT_EQ(scale, 0.125f);
    }

    // Every pass shader compiles; shared shaders once.
    const auto compiler = dx::testing::make_compiler();
    std::set<const rendering::material_shader*> compiled;
    for (const auto& [name, m] : made)
        for (const auto& shader : m->shaders()) {
            if (!shader || !compiled.insert(shader.get()).second) continue;
            SCOPED_TRACE(name + " " + shader->name);
            // The depth key carries no medium.
            EXPECT_EQ(shader->name.find("_fog") != std::string::npos,
                      shader->pass != rendering::rendering_shader_type::depth);
            EXPECT_NO_THROW(compiler->compile_shader(shader->interface.code, "PS", shader_type::pixel,
                                                     "material" + shader->name,
                                                     compilation_warning_mode::warnings_are_errors,
                                                     compilation_profile_mode::fixed_shader_model_6));
        }
    EXPECT_EQ(compiled.size(), f.builder->cache().shaders.size());
}

}  // namespace
}  // namespace zel::graphics::assets
