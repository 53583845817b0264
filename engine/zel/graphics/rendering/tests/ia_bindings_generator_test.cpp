#include "engine/zel/graphics/rendering/ia_bindings_generator.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/vertex_buffer.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::rendering;
using zel::graphics::dx::testing::device_fixture;

// A vertex buffer that only has a layout.
class layout_only_buffer final : public vertex_buffer {
public:
    explicit layout_only_buffer(input_layout_desc layout) : layout_(std::move(layout)) {}
    afr_native_set native_buffer() const override { return {}; }
    std::int32_t first_vertex() const override { return 0; }
    std::int32_t vertex_count() const override { return 3; }
    const input_layout_desc& layout() const override { return layout_; }
    const afr_set<std::uint64_t>& gpu_addresses() const override { return addresses_; }
    std::shared_ptr<vertex_buffer> clone(device&) const override { return {}; }

private:
    input_layout_desc layout_;
    afr_set<std::uint64_t> addresses_;
};

using semantic_list = std::vector<std::pair<std::string, int>>;

class IaBindingsGenerator : public ::testing::Test {
protected:
    input_layout_desc layout(const semantic_list& semantics) {
        input_layout_desc out;
        input_layout_builder builder(symbols, static_cast<std::int32_t>(semantics.size()));
        for (const auto& [name, index] : semantics) builder.add_element(name, index, 6, 0, false, 0);
        builder.build(out);
        return out;
    }
    std::shared_ptr<vertex_buffer> add(const semantic_list& semantics) {
        auto b = std::make_shared<layout_only_buffer>(layout(semantics));
        generator.add_vertex_buffer(b);
        return b;
    }
    std::vector<vertex_input_request> requests(const semantic_list& semantics) {
        return generator.requests_for(layout(semantics));
    }

    device_fixture fixture{1};
    zel::symbol_table symbols;
    ia_bindings_generator generator{*fixture.device, symbols, 4};
};

TEST_F(IaBindingsGenerator, ChoosesTheFirstBufferOfEachMissingSemanticInSetOrder) {
    auto positions = add({{"POSITION", 0}});
    auto both = add({{"POSITION", 0}, {"NORMAL", 0}});
    auto uvs = add({{"TEXCOORD", 0}, {"TEXCOORD", 1}});

    const auto r = requests({{"POSITION", 0}, {"NORMAL", 0}, {"TEXCOORD", 1}});
    const vertex_stream_binding b = generator.select_vertex_buffers(r.data(), r.size());
    // POSITION from the first buffer; NORMAL only the second has.
    EXPECT_EQ(b.buffers, (std::vector<std::shared_ptr<vertex_buffer>>{positions, both, uvs}));
    EXPECT_EQ(b.layouts.size(), 3u);
    ASSERT_NE(b.input_layout, nullptr);
    EXPECT_EQ(b.input_layout->desc().m_stream_count, 3);
}

TEST_F(IaBindingsGenerator, ARepeatedListHitsTheCacheAndACoveredListReusesItsBinding) {
    add({{"POSITION", 0}, {"NORMAL", 0}});
    add({{"TEXCOORD", 0}});

    const auto full = requests({{"POSITION", 0}, {"NORMAL", 0}, {"TEXCOORD", 0}});
    const auto first = generator.select_vertex_buffers(full.data(), full.size());
    EXPECT_EQ(generator.cached_binding_count(), 1u);
    const auto again = generator.select_vertex_buffers(full.data(), full.size());
    EXPECT_EQ(generator.cached_binding_count(), 1u);
    EXPECT_EQ(again.buffers, first.buffers);
    EXPECT_EQ(again.input_layout, first.input_layout);

    // Served by the first binding (both its buffers are needed): stored
    // again under the new key, with the same buffers and native layout.
    const auto covered = requests({{"NORMAL", 0}, {"TEXCOORD", 0}});
    const auto reused = generator.select_vertex_buffers(covered.data(), covered.size());
    EXPECT_EQ(generator.cached_binding_count(), 2u);
    EXPECT_EQ(reused.buffers, first.buffers);
    EXPECT_EQ(reused.input_layout, first.input_layout);

    // A binding with a buffer the list does not need is not reused.
    const auto positions_only = requests({{"POSITION", 0}});
    const auto own = generator.select_vertex_buffers(positions_only.data(), positions_only.size());
    EXPECT_EQ(own.buffers.size(), 1u);
    EXPECT_EQ(generator.cached_binding_count(), 3u);
}

TEST_F(IaBindingsGenerator, SystemValuesNeverReachSelection) {
    add({{"POSITION", 0}});
    const input_layout_desc signature =
        layout({{"SV_VertexID", 0}, {"POSITION", 0}, {"sv_instanceid", 0}, {"Sv_InstanceId", 0}});
    const auto r = generator.requests_for(signature);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(symbols.name(r[0].semantic_name), "POSITION");
    EXPECT_NO_THROW(generator.select_vertex_buffers(signature));
}

TEST_F(IaBindingsGenerator, AMissingSemanticFailsAndCachesNothing) {
    add({{"POSITION", 0}, {"TEXCOORD", 0}});
    const auto r = requests({{"POSITION", 0}, {"TEXCOORD", 3}});
    try {
        generator.select_vertex_buffers(r.data(), r.size());
        ADD_FAILURE() << "selected";
    } catch (const graphics_error& e) {
        EXPECT_STREQ(e.what(), "Vertex buffer with requested semantic not found. Semantic name: TEXCOORD index: 3");
    }
    EXPECT_EQ(generator.cached_binding_count(), 0u);
}

TEST_F(IaBindingsGenerator, MoreThanSixteenInputsAreRefusedWithAnError) {
    semantic_list many;
    for (int i = 0; i < 17; ++i) many.emplace_back("TEXCOORD", i);
    add(many);
    const auto r = requests(many);
    ASSERT_EQ(r.size(), 17u);
    EXPECT_THROW(generator.select_vertex_buffers(r.data(), r.size()), graphics_error);
    EXPECT_EQ(generator.cached_binding_count(), 0u);
    // Sixteen still fit.
    EXPECT_NO_THROW(generator.select_vertex_buffers(r.data(), 16));
}

}  // namespace
