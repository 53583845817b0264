#include <gtest/gtest.h>

#include <cstring>

#include "engine_d3d11/d3d11/sampler_cache.hpp"
#include "engine_d3d11/d3d11/tests/context_fixture.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

std::uint32_t bits(float value) {
    std::uint32_t b = 0;
    std::memcpy(&b, &value, 4);
    return b;
}

bool same(const D3D11_SAMPLER_DESC& a, const D3D11_SAMPLER_DESC& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Holds the cache in its synchronizing state, as a lookup from another
// thread in the middle of the merge would find it.
class held_sampler_cache : public sampler_cache {
public:
    using sampler_cache::sampler_cache;
    void hold_synchronizing(bool held) { m_synchronizing = held; }
};

class D3D11SamplerCache : public context_fixture {
public:
    platform::scoped_faults faults;
};

TEST_F(D3D11SamplerCache, OneSamplerPerDistinctDescription) {
    sampler_cache cache(d->resources());
    D3D11_SAMPLER_DESC a = default_sampler_description();
    D3D11_SAMPLER_DESC b = a;
    b.BorderColor[3] = 0.0f;
    const auto first = cache.get(a);
    const auto other = cache.get(b);
    EXPECT_NE(first, other);
    EXPECT_EQ(cache.get(a), first);
    EXPECT_TRUE(same(first->description(), a));
    EXPECT_TRUE(same(other->description(), b));
    EXPECT_NE(first->native(), nullptr);
    cache.synchronize();
    EXPECT_EQ(cache.get(default_sampler_description()), first);
    EXPECT_EQ(cache.read_only_size(), 2u);
}

TEST_F(D3D11SamplerCache, DescriptionsOrderFieldByField) {
    const sampler_description_less less;
    D3D11_SAMPLER_DESC two = default_sampler_description();
    two.MaxAnisotropy = 2;
    D3D11_SAMPLER_DESC sixteen = two;
    sixteen.MaxAnisotropy = 16;
    EXPECT_TRUE(less(two, sixteen));
    EXPECT_FALSE(less(sixteen, two));
    D3D11_SAMPLER_DESC wrap = two;
    wrap.AddressU = D3D11_TEXTURE_ADDRESS_WRAP;
    EXPECT_TRUE(less(wrap, sixteen)) << "an earlier field decides first";
    EXPECT_FALSE(less(two, two));
}

TEST_F(D3D11SamplerCache, DefaultAndMaterialDescriptions) {
    const D3D11_SAMPLER_DESC def = default_sampler_description();
    EXPECT_TRUE(same(def, platform::d3d11::default_sampler()));
    EXPECT_EQ(bits(def.MinLOD), 0xFF7FFFFFu);
    EXPECT_EQ(bits(def.MaxLOD), 0x7F7FFFFFu);

    struct row {
        int mode;
        D3D11_FILTER filter;
    };
    for (const row r : {row{0, 20}, row{1, 21}, row{2, 85}, row{3, 21}}) {
        SCOPED_TRACE(r.mode);
        const D3D11_SAMPLER_DESC m = material_sampler_description(r.mode, 8);
        EXPECT_EQ(m.Filter, r.filter);
        EXPECT_EQ(m.AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
        EXPECT_EQ(m.AddressV, D3D11_TEXTURE_ADDRESS_WRAP);
        EXPECT_EQ(m.AddressW, D3D11_TEXTURE_ADDRESS_CLAMP);
        EXPECT_EQ(m.MaxAnisotropy, 8u);
        EXPECT_EQ(m.ComparisonFunc, D3D11_COMPARISON_NEVER);
        EXPECT_EQ(bits(m.MinLOD), 0xFF7FFFFFu);
        EXPECT_EQ(bits(m.MaxLOD), 0x7F7FFFFFu);
    }
}

TEST_F(D3D11SamplerCache, ARequestWhileSynchronizingFailsAndChangesNothing) {
    held_sampler_cache cache(d->resources());
    const auto kept = cache.get(default_sampler_description());
    cache.hold_synchronizing(true);
    D3D11_SAMPLER_DESC other = default_sampler_description();
    other.MaxAnisotropy = 4;
    for (const auto& desc : {default_sampler_description(), other}) {
        try {
            cache.get(desc);
            ADD_FAILURE() << "no d3d11_error";
        } catch (const d3d11_error& e) {
            EXPECT_STREQ(e.what(), "Internal logic error: Accessing sampler_cache whilesynchronizing.");
        }
    }
    cache.hold_synchronizing(false);
    EXPECT_EQ(cache.writable_size(), 1u);
    EXPECT_EQ(cache.read_only_size(), 0u);
    EXPECT_EQ(cache.get(default_sampler_description()), kept);
}

TEST_F(D3D11SamplerCache, AFailedCreationIsTriedAgain) {
    sampler_cache cache(d->resources());
    platform::inject_fault("ID3D11Device::CreateSamplerState", E_OUTOFMEMORY);
    EXPECT_THROW(cache.get(default_sampler_description()), function_error);
    EXPECT_EQ(cache.writable_size(), 0u);
    EXPECT_NE(cache.get(default_sampler_description()), nullptr);
}

}  // namespace
