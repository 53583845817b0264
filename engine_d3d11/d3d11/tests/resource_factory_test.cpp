#include <gtest/gtest.h>

#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/shading_program_builder.hpp"
#include "engine_d3d11/d3d11/tests/factory_fixture.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

const char* const vertex_source = R"(
float4 VS(float3 position : Position) : SV_Position { return float4(position, 1); })";

class D3D11ResourceFactory : public factory_fixture {};

TEST_F(D3D11ResourceFactory, AskingAgainGivesTheCachedOrPooledObject) {
    const D3D11_SAMPLER_DESC sampler = platform::d3d11::default_sampler();
    const auto first = factory->sampler_state(sampler);
    EXPECT_EQ(factory->sampler_state(sampler), first);
    EXPECT_EQ(&factory->device_resources(), &d->resources());
    EXPECT_EQ(factory->symbol("scale").index(), symbols.get("scale").index());

    auto texture = factory->texture_2d(target_description());
    ID3D11Texture2D* native = texture->native().get();
    texture.reset();
    EXPECT_EQ(factory->textures().free_2d(), 1u);
    texture = factory->texture_2d(target_description());
    EXPECT_EQ(texture->native().get(), native) << "the pool's texture";
    EXPECT_EQ(factory->textures().free_2d(), 0u);
}

TEST_F(D3D11ResourceFactory, InputLayoutsInternTheMemoryLayoutFirst) {
    shading_program_builder builder(*factory, "positions");
    builder.compile_vertex_shader("VS", vertex_source);
    const auto& shader = *builder.shaders().vertex;
    input_slot_layout slot;
    slot.add_element(semantic(symbols.get("POSITION")), DXGI_FORMAT_R32G32B32_FLOAT);
    const auto layout = factory->input_layout(slot, shader);
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(layout->native(), nullptr);
    slot_vertex_element_list elements{{0, slot.element(0)}};
    EXPECT_EQ(factory->input_layout(elements, shader), layout) << "the same memory layout and bytecode";
    EXPECT_EQ(factory->input_memory_layouts().writable_size(), 1u);

    factory->synchronize();
    EXPECT_EQ(factory->input_layouts().read_only_size(), 1u);
    EXPECT_EQ(factory->input_memory_layouts().read_only_size(), 1u);
    EXPECT_EQ(factory->shaders().vertex_cache().read_only_size(), 1u);
    EXPECT_EQ(factory->input_layout(slot, shader), layout);
}

TEST_F(D3D11ResourceFactory, TheDeviceHeldOnlyByTheFactoryGoesAfterItsCaches) {
    // Objects of an earlier device may still be alive in the process.
    factory.reset();
    d.reset();
    const std::size_t baseline = platform::d3d11::live_object_count();
    d = std::make_shared<device>(setup->parameters);
    factory = resource_factory::make(d, *compiler, symbols);
    std::weak_ptr<device> watched = d;
    d.reset();
    {
        const auto sampler = factory->sampler_state(platform::d3d11::default_sampler());
        const auto texture = factory->texture_2d(target_description());
        shading_program_builder builder(*factory, "held");
        builder.compile_vertex_shader("VS", vertex_source);
        const auto program = builder.build();
        EXPECT_NE(factory->states().blend_opaque(), nullptr);
    }
    EXPECT_FALSE(watched.expired()) << "the factory keeps its device";
    EXPECT_GT(platform::d3d11::live_object_count(), baseline);
    // Every cached child leaves the device's collection before the device
    // goes; the other order would touch a destroyed collection.
    factory.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(platform::d3d11::live_object_count(), baseline);
    EXPECT_THROW(resource_factory::make(nullptr, *compiler, symbols), d3d11_error);
}

}  // namespace
