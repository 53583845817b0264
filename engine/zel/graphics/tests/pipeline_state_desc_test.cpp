// The orderings that key the pipeline-state and sampler caches must be
// strict weak orderings, or std::map silently merges or loses entries.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "engine/zel/graphics/input_layout.hpp"
#include "engine/zel/graphics/pipeline_state_desc.hpp"
#include "engine/zel/graphics/sampler_table.hpp"

namespace {

using namespace zel::graphics;

// A layout whose own order is its element count, so two distinct layouts
// can compare equivalent by `less` and fall back to their addresses.
class counted_layout final : public input_layout {
public:
    explicit counted_layout(std::size_t elements) : input_layout(make_desc(elements)) {}
    bool less(const input_layout& other) const override {
        return m_desc.m_elements.size() < other.desc().m_elements.size();
    }

private:
    static input_layout_desc make_desc(std::size_t elements) {
        input_layout_desc desc;
        desc.m_elements.resize(elements);
        return desc;
    }
};

// Checks irreflexivity, asymmetry, transitivity and transitivity of
// equivalence over every pair and triple.
template <class T, class Less>
void expect_strict_weak_order(const std::vector<T>& values, Less less) {
    const std::size_t n = values.size();
    auto equivalent = [&](const T& a, const T& b) { return !less(a, b) && !less(b, a); };
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_FALSE(less(values[i], values[i])) << i;
        for (std::size_t j = 0; j < n; ++j) {
            if (less(values[i], values[j])) {
                EXPECT_FALSE(less(values[j], values[i])) << i << " " << j;
            }
            for (std::size_t k = 0; k < n; ++k) {
                if (less(values[i], values[j]) && less(values[j], values[k])) {
                    EXPECT_TRUE(less(values[i], values[k])) << i << " " << j << " " << k;
                }
                if (equivalent(values[i], values[j]) && equivalent(values[j], values[k])) {
                    EXPECT_TRUE(equivalent(values[i], values[k])) << i << " " << j << " " << k;
                }
            }
        }
    }
}

TEST(graphics_pipeline_state_desc, ordering_is_strict_weak_over_tricky_fields) {
    counted_layout one_a(1), one_b(1), two(2);
    std::vector<graphics_pipeline_state_desc> values;
    auto add = [&](const std::function<void(graphics_pipeline_state_desc&)>& change) {
        graphics_pipeline_state_desc d("d" + std::to_string(values.size()));
        change(d);
        values.push_back(d);
    };
    add([](auto&) {});
    add([](auto&) {});  // equal to the first but for its name
    add([&](auto& d) { d.input_layout = &one_a; });
    add([&](auto& d) { d.input_layout = &one_b; });  // equivalent by `less`, other address
    add([&](auto& d) { d.input_layout = &two; });
    add([&](auto& d) { d.input_layout = &one_a; d.sample_count = 4; });
    add([](auto& d) { d.sample_count = 4; });  // no layout, later field differs
    add([](auto& d) { d.sample_mask = 0x80000000u; });  // unsigned: above 0x7fffffff
    add([](auto& d) { d.sample_mask = 0x7fffffffu; });
    add([](auto& d) { d.render_target_formats[7] = 2; });  // beyond the count
    add([](auto& d) { d.render_target_formats[7] = -1; });  // signed
    add([](auto& d) { d.render_target_count = 1; d.render_target_formats[0] = 28; });
    add([](auto& d) { d.primitive_topology_type = 3; d.sample_quality = -1; });
    add([](auto& d) { d.depth_stencil_format = 40; });
    add([](auto& d) { d.program = reinterpret_cast<const shading_program*>(0x10); });
    add([](auto& d) { d.root_signature = reinterpret_cast<const root_signature*>(0x20); });
    add([](auto& d) { d.blend_state = reinterpret_cast<const blend_state*>(0x30); });
    expect_strict_weak_order(values, std::less<graphics_pipeline_state_desc>{});

    // The name takes no part; layout presence does.
    EXPECT_FALSE(values[0] < values[1] || values[1] < values[0]);
    EXPECT_TRUE(values[0] < values[2]);
    EXPECT_TRUE(values[2] < values[3] || values[3] < values[2]);
    // An unordered input layout does not merge descriptions that differ later.
    EXPECT_TRUE(values[5] < values[6] || values[6] < values[5]);

    std::map<graphics_pipeline_state_desc, int> cache;
    for (std::size_t i = 0; i < values.size(); ++i) cache.emplace(values[i], static_cast<int>(i));
    EXPECT_EQ(cache.size(), values.size() - 1);
}

TEST(compute_pipeline_state_desc, keyed_by_root_signature_then_program) {
    std::vector<compute_pipeline_state_desc> values(4);
    values[1].program = reinterpret_cast<const shading_program*>(0x10);
    values[2].root_signature = reinterpret_cast<const root_signature*>(0x10);
    values[3] = values[1];
    values[3].name = "other name";
    compute_pipeline_state_desc_less less;
    expect_strict_weak_order(values, less);
    EXPECT_TRUE(less(values[0], values[1]));
    EXPECT_TRUE(less(values[1], values[2]));
    EXPECT_FALSE(less(values[1], values[3]) || less(values[3], values[1]));
}

TEST(sampler_desc_less, orders_every_field_and_keeps_nan_consistent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<sampler_desc> values(9);
    values[1].filter = 0x10000;
    values[2].address_w = 1;
    values[3].mip_lod_bias = -0.5f;
    values[4].border_color[3] = 1.0f;
    values[5].max_lod = 0.0f;
    values[6].min_lod = nan;
    values[7].min_lod = nan;
    values[8].border_color[0] = nan;
    expect_strict_weak_order(values, sampler_desc_less{});
    std::map<sampler_desc, int, sampler_desc_less> cache;
    for (const sampler_desc& s : values) cache.emplace(s, 0);
    EXPECT_EQ(cache.size(), 8u);  // the two NaN minimum LODs are one key
}

}  // namespace
