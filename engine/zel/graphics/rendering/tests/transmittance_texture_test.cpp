#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/transmittance_texture.hpp"

namespace zel::graphics::rendering {
namespace {

std::unique_ptr<transmittance_texture> texture_of_edge(std::int32_t edge, std::int32_t layers = 1) {
    auto made = std::make_unique<transmittance_texture>();
    for (std::int32_t i = 0; i < layers; ++i) {
        transmittance_texture_layer layer;
        layer.head = {0, edge >> i, 0, 7};
        made->layers.push_back(std::move(layer));
    }
    return made;
}

std::int32_t edge_of(const std::shared_ptr<transmittance_texture>& t) { return t ? t->edge_length() : -1; }

TEST(TransmittancePool, GetPicksTheSmallestLargerEdgeElseTheLargest) {
    const struct {
        std::vector<std::int32_t> keys;
        float wanted;
        std::int32_t edge;
    } cases[] = {
        {{512, 1024}, 700.0f, 1024},
        {{512, 1024}, 2000.0f, 1024},           // none larger: the largest
        {{512, 1024, 2048}, 1024.0f, 2048},     // strictly greater
        {{512, 1024}, 1024.0f, 1024},
        {{512, 1024}, 1024.9f, 1024},           // truncated to 1024
        {{512, 1024}, 0.0f, 512},
        {{512, 1024}, -5.0f, 512},
        {{512, 1024}, std::numeric_limits<float>::quiet_NaN(), 512},
        {{512, 1024}, std::numeric_limits<float>::infinity(), 1024},
        {{512, 1024}, 1e30f, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        transmittance_texture_collection pool(true);
        for (std::int32_t key : c.keys) pool.add(texture_of_edge(key, 2));
        EXPECT_EQ(edge_of(pool.get(c.wanted)), c.edge);
        EXPECT_EQ(pool.free_count(), c.keys.size());  // given back as the holder ended
    }
}

TEST(TransmittancePool, TexturesReturnUnderTheirFirstLayersEdge) {
    transmittance_texture_collection pool(true);
    pool.add(texture_of_edge(512));
    pool.add(texture_of_edge(1024, 3));  // later layers are smaller
    auto large = pool.get(600.0f);
    EXPECT_EQ(edge_of(large), 1024);
    auto small = pool.get(600.0f);
    EXPECT_EQ(edge_of(small), 512);  // the only one left
    EXPECT_EQ(pool.free_count(), 0u);
    const transmittance_texture* address = large.get();
    large.reset();
    EXPECT_EQ(pool.get(600.0f).get(), address);
}

TEST(TransmittancePool, DisabledGivesNothingAndEmptyIsACheckedError) {
    transmittance_texture_collection disabled(false);
    disabled.add(texture_of_edge(512));
    EXPECT_EQ(disabled.get(512.0f), nullptr);
    EXPECT_EQ(disabled.free_count(), 1u);

    transmittance_texture_collection pool(true);
    auto only = [&] {
        pool.add(texture_of_edge(256));
        return pool.get(256.0f);
    }();
    try {
        pool.get(256.0f);
        ADD_FAILURE() << "an empty pool gives nothing";
    } catch (const graphics_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("transmittance_texture"), std::string::npos) << text;
        EXPECT_NE(text.find("transmittance_texture_collection::get"), std::string::npos) << text;
        EXPECT_NE(text.find("entry != m_textures.end()"), std::string::npos) << text;
    }
    // The failure left the pool unlocked: the holder gives back.
    only.reset();
    EXPECT_EQ(edge_of(pool.get(1.0f)), 256);
    // A texture without layers has no key.
    EXPECT_THROW(pool.add(std::make_unique<transmittance_texture>()), graphics_error);
}

}  // namespace
}  // namespace zel::graphics::rendering
