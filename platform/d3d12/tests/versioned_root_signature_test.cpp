// Version 1.1 root signatures with their range and descriptor flags, the
// newer debug interface's switches, and machines whose runtime lacks the
// newer device interfaces.
#include <gtest/gtest.h>

#include <string>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace {

using platform::testing::released;

D3D12_ROOT_PARAMETER1 table(const D3D12_DESCRIPTOR_RANGE1* ranges, UINT count) {
    D3D12_ROOT_PARAMETER1 p{};
    p.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
    p.DescriptorTable = {count, ranges};
    p.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
    return p;
}

D3D12_VERSIONED_ROOT_SIGNATURE_DESC versioned(const D3D12_ROOT_PARAMETER1* parameters, UINT count) {
    D3D12_VERSIONED_ROOT_SIGNATURE_DESC desc{};
    desc.Version = D3D_ROOT_SIGNATURE_VERSION_1_1;
    desc.Desc_1_1 = {count, parameters, 0, nullptr, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT};
    return desc;
}

TEST(D3D12VersionedRootSignature, FlagsSurviveSerializationAndCreation) {
    const D3D12_DESCRIPTOR_RANGE1 views[] = {
        {D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 3, 0, 0, D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE, 0},
        {D3D12_DESCRIPTOR_RANGE_TYPE_SRV, D3D12_DESCRIPTOR_RANGE_UNBOUNDED, 8, 1,
         D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE | D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE, 3},
    };
    const D3D12_DESCRIPTOR_RANGE1 samplers[] = {
        {D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, 2, 0, 0, D3D12_DESCRIPTOR_RANGE_FLAG_NONE, 0}};
    D3D12_ROOT_PARAMETER1 parameters[4] = {table(views, 2), table(samplers, 1), {}, {}};
    parameters[2].ParameterType = D3D12_ROOT_PARAMETER_TYPE_CBV;
    parameters[2].Descriptor = {1, 0, D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC};
    parameters[3].ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
    parameters[3].Constants = {2, 0, 4};
    const auto desc = versioned(parameters, 4);

    released<ID3DBlob> blob;
    released<ID3DBlob> errors;
    ASSERT_EQ(D3D12SerializeVersionedRootSignature(&desc, blob.out(), errors.out()), S_OK);
    const auto serialized = platform::d3d12::decode(blob.p);
    ASSERT_TRUE(serialized);
    EXPECT_EQ(serialized->version, D3D_ROOT_SIGNATURE_VERSION_1_1);

    released<ID3D12Device> device;
    ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
    released<ID3D12RootSignature> signature;
    ASSERT_EQ(device.p->CreateRootSignature(0, blob.p->GetBufferPointer(), blob.p->GetBufferSize(),
                                            IID_PPV_ARGS(signature.out())),
              S_OK);
    const auto decoded = platform::d3d12::decode(signature.p);
    EXPECT_EQ(decoded.flags, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);
    ASSERT_EQ(decoded.parameters.size(), 4u);
    ASSERT_EQ(decoded.parameters[0].ranges.size(), 2u);
    EXPECT_EQ(decoded.parameters[0].ranges[1].NumDescriptors, D3D12_DESCRIPTOR_RANGE_UNBOUNDED);
    EXPECT_EQ(decoded.parameters[0].ranges[1].RegisterSpace, 1u);
    EXPECT_EQ(decoded.parameters[0].ranges[1].OffsetInDescriptorsFromTableStart, 3u);
    EXPECT_EQ(decoded.parameters[0].range_flags,
              (std::vector<D3D12_DESCRIPTOR_RANGE_FLAGS>{
                  D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE,
                  D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE | D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE}));
    EXPECT_EQ(decoded.parameters[1].ranges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER);
    EXPECT_EQ(decoded.parameters[2].type, D3D12_ROOT_PARAMETER_TYPE_CBV);
    EXPECT_EQ(decoded.parameters[2].descriptor_flags, D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC);
    EXPECT_EQ(decoded.parameters[3].value_count, 4u);

    // A 1.0 description through the versioned call keeps no flags.
    D3D12_VERSIONED_ROOT_SIGNATURE_DESC old{};
    old.Version = D3D_ROOT_SIGNATURE_VERSION_1_0;
    old.Desc_1_0 = {0, nullptr, 0, nullptr, D3D12_ROOT_SIGNATURE_FLAG_NONE};
    released<ID3DBlob> old_blob;
    ASSERT_EQ(D3D12SerializeVersionedRootSignature(&old, old_blob.out(), nullptr), S_OK);
    EXPECT_EQ(platform::d3d12::decode(old_blob.p)->version, D3D_ROOT_SIGNATURE_VERSION_1_0);
    EXPECT_FALSE(platform::d3d12::decode(static_cast<ID3DBlob*>(nullptr)));
}

TEST(D3D12VersionedRootSignature, InvalidFlagsFailWithTheReason) {
    struct row {
        D3D12_DESCRIPTOR_RANGE1 range;
        const char* reason;
    };
    const row rows[] = {
        {{D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, 1, 0, 0, D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE, 0},
         "sampler ranges take no data flags"},
        {{D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 0, 0,
          D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE | D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC, 0},
         "volatile descriptors cannot point at static data"},
        {{D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 0, 0,
          D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE | D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC, 0},
         "at most one data flag"},
    };
    for (const auto& r : rows) {
        const D3D12_ROOT_PARAMETER1 parameter = table(&r.range, 1);
        const auto desc = versioned(&parameter, 1);
        released<ID3DBlob> blob;
        released<ID3DBlob> errors;
        EXPECT_EQ(D3D12SerializeVersionedRootSignature(&desc, blob.out(), errors.out()), E_INVALIDARG);
        EXPECT_EQ(blob.p, nullptr);
        ASSERT_NE(errors.p, nullptr);
        EXPECT_NE(std::string(static_cast<const char*>(errors.p->GetBufferPointer())).find(r.reason),
                  std::string::npos);
    }
    platform::inject_fault("D3D12SerializeVersionedRootSignature", E_OUTOFMEMORY);
    released<ID3DBlob> blob;
    const auto empty = versioned(nullptr, 0);
    EXPECT_EQ(D3D12SerializeVersionedRootSignature(&empty, blob.out(), nullptr), E_OUTOFMEMORY);
    platform::clear_faults();
}

TEST(D3D12Debug, TheNewerInterfaceRecordsItsSwitches) {
    platform::d3d12::reset_debug_layer();
    released<ID3D12Debug6> debug;
    ASSERT_EQ(D3D12GetDebugInterface(IID_PPV_ARGS(debug.out())), S_OK);
    debug.p->EnableDebugLayer();
    debug.p->SetEnableAutoName(TRUE);
    debug.p->SetEnableSynchronizedCommandQueueValidation(TRUE);
    debug.p->SetEnableGPUBasedValidation(TRUE);
    EXPECT_TRUE(platform::d3d12::debug_layer_enabled());
    EXPECT_TRUE(platform::d3d12::auto_name_enabled());
    EXPECT_TRUE(platform::d3d12::synchronized_queue_validation_enabled());
    EXPECT_TRUE(platform::d3d12::gpu_based_validation_enabled());
    debug.p->SetEnableAutoName(FALSE);
    EXPECT_FALSE(platform::d3d12::auto_name_enabled());
    platform::d3d12::reset_debug_layer();
    EXPECT_FALSE(platform::d3d12::synchronized_queue_validation_enabled());
}

TEST(D3D12Device, TheNewerDeviceInterfacesFollowTheMachine) {
    struct row {
        bool device2;
        bool sampler_feedback;
    };
    for (const row r : {row{true, true}, row{true, false}, row{false, false}}) {
        platform::machine_description machine;
        machine.adapters[0].features.device2 = r.device2;
        machine.adapters[0].features.sampler_feedback = r.sampler_feedback;
        const platform::scoped_machine scoped(machine);
        released<ID3D12Device> device;
        ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
        released<ID3D12Device2> device2;
        released<ID3D12Device8> device8;
        EXPECT_EQ(device.p->QueryInterface(IID_PPV_ARGS(device2.out())) == S_OK, r.device2);
        EXPECT_EQ(device.p->QueryInterface(IID_PPV_ARGS(device8.out())) == S_OK, r.device2 && r.sampler_feedback);
    }
    const auto parsed =
        platform::parse_machine_description(R"({ "adapters": [ { "features": { "device2": false } } ] })", "test");
    EXPECT_FALSE(parsed.adapters[0].features.device2);
}

}  // namespace
