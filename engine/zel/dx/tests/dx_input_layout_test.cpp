#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_input_layout.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;

struct element {
    std::string name;
    std::int32_t index, format, slot;
    bool per_instance;
    std::int32_t step_rate;
};

class DxInputLayout : public ::testing::Test {
protected:
    input_layout_desc describe(const std::vector<element>& elements) {
        input_layout_builder b(symbols, static_cast<std::int32_t>(elements.size()));
        for (const element& e : elements) b.add_element(e.name, e.index, e.format, e.slot, e.per_instance, e.step_rate);
        input_layout_desc d;
        b.build(d);
        return d;
    }
    std::unique_ptr<dx_input_layout> make(const std::vector<element>& elements) {
        return std::make_unique<dx_input_layout>(describe(elements));
    }

    zel::symbol_table symbols;
};

TEST_F(DxInputLayout, NativeElementsMirrorTheLayoutsOwnCopy) {
    input_layout_desc desc = describe({{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, false, 0},
                                       {"TEXCOORD", 2, DXGI_FORMAT_R32G32_FLOAT, 0, false, 0},
                                       {"COLOR", 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, true, 3}});
    const dx_input_layout layout(desc);
    desc.m_elements.clear();  // the layout must not point into the caller's description

    ASSERT_EQ(layout.m_native_desc.NumElements, 3u);
    ASSERT_EQ(layout.m_native_desc.pInputElementDescs, layout.m_native_elements.data());
    const D3D12_INPUT_ELEMENT_DESC& color = layout.m_native_elements[2];
    EXPECT_STREQ(color.SemanticName, "COLOR");
    EXPECT_EQ(color.SemanticName, layout.desc().m_elements[2].semantic_name.c_str());
    EXPECT_EQ(color.SemanticIndex, 1u);
    EXPECT_EQ(color.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(color.InputSlot, 1u);
    EXPECT_EQ(color.AlignedByteOffset, 0u);
    EXPECT_EQ(color.InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA);
    EXPECT_EQ(color.InstanceDataStepRate, 3u);
    const D3D12_INPUT_ELEMENT_DESC& texcoord = layout.m_native_elements[1];
    EXPECT_STREQ(texcoord.SemanticName, "TEXCOORD");
    EXPECT_EQ(texcoord.SemanticIndex, 2u);
    EXPECT_EQ(texcoord.AlignedByteOffset, 12u);
    EXPECT_EQ(texcoord.InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA);
}

TEST_F(DxInputLayout, EmptyLayoutsComeFirst) {
    const auto empty = make({});
    const auto other_empty = make({});
    const auto one = make({{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, false, 0}});
    EXPECT_EQ(empty->m_native_desc.NumElements, 0u);
    EXPECT_TRUE(empty->less(*one));
    EXPECT_FALSE(one->less(*empty));
    EXPECT_FALSE(empty->less(*other_empty));
}

// Each row differs from the base element in one field; the changed layout
// must sit on the expected side of the base, and never on both.
TEST_F(DxInputLayout, OrderIsStrictFieldByField) {
    const element base{"NORMAL", 1, DXGI_FORMAT_R16G16_FLOAT, 1, false, 0};
    const element first{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, false, 0};
    struct row {
        const char* what;
        std::function<void(element&)> change;
        bool changed_is_greater;
    };
    const std::vector<row> table{
        {"name", [](element& e) { e.name = "NORMAM"; }, true},
        {"name prefix", [](element& e) { e.name = "NORM"; }, false},
        {"index", [](element& e) { e.index = 2; }, true},
        {"format", [](element& e) { e.format = DXGI_FORMAT_R8G8B8A8_UNORM; }, false},
        {"slot", [](element& e) { e.slot = 2; }, true},
        {"per instance", [](element& e) { e.per_instance = true; }, true},
        {"step rate", [](element& e) { e.step_rate = 1; }, true},
        // Offsets decide before everything else: moved behind the first
        // element of stream 0, the element lies at offset 12 instead of 0.
        {"offset beats slot and name", [](element& e) { e.slot = 0; e.name = "AAA"; }, true},
    };
    for (const row& r : table) {
        element changed = base;
        r.change(changed);
        const auto a = make({first, base});
        const auto b = make({first, changed});
        EXPECT_EQ(a->less(*b), r.changed_is_greater) << r.what;
        EXPECT_EQ(b->less(*a), !r.changed_is_greater) << r.what;
        EXPECT_FALSE(a->less(*make({first, base}))) << r.what;
    }
}

TEST_F(DxInputLayout, FewerElementsAreLessAndEarlierElementsDecideFirst) {
    const element p{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, false, 0};
    const element n{"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, false, 0};
    const auto one = make({n});
    const auto two = make({p, n});
    EXPECT_TRUE(one->less(*two));
    EXPECT_FALSE(two->less(*one));

    // The first pair decides even when the last pair points the other way.
    const auto a = make({n, p});
    const auto b = make({p, n});
    EXPECT_TRUE(a->less(*b));
    EXPECT_FALSE(b->less(*a));
}

TEST(DxDeviceInputLayouts, TheDeviceMakesDirect3DLayouts) {
    zel::graphics::dx::testing::device_fixture f(1);
    zel::symbol_table symbols;
    input_layout_builder b(symbols, 1);
    b.add_element("POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, false, 0);
    input_layout_desc desc;
    b.build(desc);

    const std::unique_ptr<input_layout> layout = f.device->create_input_layout(desc);
    const auto* native = dynamic_cast<const dx_input_layout*>(layout.get());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->desc().m_hash, desc.m_hash);
    ASSERT_EQ(native->m_native_desc.NumElements, 1u);
    EXPECT_STREQ(native->m_native_desc.pInputElementDescs[0].SemanticName, "POSITION");
}

}  // namespace
