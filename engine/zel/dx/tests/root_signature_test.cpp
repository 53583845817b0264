#include <gtest/gtest.h>

#include <map>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/root_signature.hpp"

namespace zel::graphics {
namespace {

using dx::testing::device_fixture;

root_signature_description table_of(std::uint32_t offset, std::int32_t flags = 0) {
    root_signature_description d(2);
    d.set_shader_resource_table(0, 3, 4, static_cast<std::int32_t>(offset));
    d.set_constants(1, 4, 0, 0);
    d.flags = flags;
    return d;
}

TEST(RootSignatureKey, SeparatesLayoutsAndFlagsButNotTheSetMarkers) {
    struct key_case {
        const char* name;
        root_signature_description a;
        root_signature_description b;
        bool same_key;
    };
    root_signature_description unmarked = table_of(0);
    unmarked.parameter(1).set = false;
    const std::vector<key_case> cases = {
        {"a range offset", table_of(0), table_of(1), false},
        {"the flags", table_of(0, 1), table_of(0, 0), false},
        {"only the set marker", table_of(0), unmarked, true},
        {"a copy", table_of(7, 1), table_of(7, 1), true},
    };
    root_signature_key_less less;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool same = !less(c.a, c.b) && !less(c.b, c.a);
        EXPECT_EQ(same, c.same_key);
    }
    // Fewer parameters order first whatever they hold.
    root_signature_description one(1);
    one.set_constants(0, 60, 9, 9);
    EXPECT_TRUE(less(one, table_of(0)));
    EXPECT_FALSE(less(table_of(0), one));

    std::map<root_signature_description, int, root_signature_key_less> cache;
    cache.emplace(table_of(0), 1);
    EXPECT_FALSE(cache.emplace(unmarked, 2).second);
    EXPECT_TRUE(cache.emplace(table_of(0, 1), 3).second);
}

TEST(RootSignature, IsMadeByTheDeviceFromItsOwnCopyAndNamed) {
    device_fixture f(2);
    root_signature_description d = table_of(0, 1 | root_signature_description::raytracing_flag);
    root_signature signature(*f.device, d, "shading");
    d.parameters.clear();  // the signature keeps its own copy
    EXPECT_EQ(signature.description().parameters.size(), 2u);
    auto* native = static_cast<ID3D12RootSignature*>(signature.native_object());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(static_cast<const native_holder&>(signature).native, native);
    const auto decoded = platform::d3d12::decode(native);
    EXPECT_EQ(decoded.parameters.size(), 2u);
    EXPECT_EQ(decoded.flags, 1u);
    EXPECT_EQ(decoded.node_mask, 3u);

    UINT size = 0;
    ASSERT_EQ(native->GetPrivateData(WKPDID_D3DDebugObjectName, &size, nullptr), S_OK);
    EXPECT_EQ(size, 7u);  // no terminating zero
    EXPECT_EQ(platform::d3d12::object_name(native), "shading");
}

TEST(RootSignature, ACreationFailurePassesOn) {
    device_fixture f(1);
    platform::scoped_faults faults;
    platform::inject_fault("ID3D12Device::CreateRootSignature", E_OUTOFMEMORY);
    EXPECT_THROW(root_signature(*f.device, table_of(0)), dx::function_error);
}

}  // namespace
}  // namespace zel::graphics
