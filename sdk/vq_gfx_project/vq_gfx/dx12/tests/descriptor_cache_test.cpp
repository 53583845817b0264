#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_descriptor_cache.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/device_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using platform::d3d12::descriptor_at;
using platform::d3d12::descriptor_record;
using vq_gfx::dx12::testing::error_of;
using vq_gfx::dx12::testing::message_of;

D3D12_SHADER_RESOURCE_VIEW_DESC texture_srv(UINT mips, float min_lod = 0.0f) {
    D3D12_SHADER_RESOURCE_VIEW_DESC d{};
    d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    d.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    d.Texture2D = {0, mips, 0, min_lod};
    return d;
}

// A cache over small CPU-only heaps, a shader-visible heap the views are
// copied into, a texture and a buffer.
class DescriptorCache : public vq_gfx::dx12::testing::device_test {
protected:
    DescriptorCache() { make_cache(); }

    void make_cache(bool with_device8 = true, std::uint32_t resource_slots = 16) {
        cache.reset();
        device8.reset();
        if (with_device8) {
            EXPECT_EQ(device->QueryInterface(IID_PPV_ARGS(device8.receive())), S_OK);
        }
        resource_heap = std::make_unique<dx_descriptor_heap>(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV,
                                                             resource_slots, 0, 0, false);
        sampler_heap =
            std::make_unique<dx_descriptor_heap>(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 16, 0, 0, false);
        visible = std::make_unique<dx_descriptor_heap>(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 64, 0, 0,
                                                       true);
        visible_samplers =
            std::make_unique<dx_descriptor_heap>(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 16, 0, 0, true);
        cache = std::make_unique<dx_descriptor_cache>(device.get(), device8.get(), *resource_heap, *sampler_heap);
    }
    D3D12_CPU_DESCRIPTOR_HANDLE slot(std::uint32_t i) const { return visible->static_cpu_handle(i); }
    D3D12_CPU_DESCRIPTOR_HANDLE sampler_slot(std::uint32_t i) const { return visible_samplers->static_cpu_handle(i); }

    vq_platform::com_ptr<ID3D12Resource> texture =
        committed(D3D12_HEAP_TYPE_DEFAULT, texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, 64, 64, 4),
                  D3D12_RESOURCE_STATE_COMMON);
    vq_platform::com_ptr<ID3D12Resource> buffer =
        committed(D3D12_HEAP_TYPE_UPLOAD, buffer_desc(4096), D3D12_RESOURCE_STATE_GENERIC_READ);
    vq_platform::com_ptr<ID3D12Device8> device8;
    std::unique_ptr<dx_descriptor_heap> resource_heap, sampler_heap, visible, visible_samplers;
    std::unique_ptr<dx_descriptor_cache> cache;
};

TEST_F(DescriptorCache, OneViewWrittenIntoTwoSlotsIsCreatedOnceAndCopiedTwice) {
    const auto desc = texture_srv(4);
    cache->find_or_create_srv(texture.get(), desc, slot(3));
    cache->find_or_create_srv(texture.get(), desc, slot(9));
    EXPECT_EQ(cache->views_created(), 1u);
    EXPECT_EQ(resource_heap->static_allocated(), 1u);
    for (std::uint32_t i : {3u, 9u}) {
        const auto written = descriptor_at(slot(i));
        ASSERT_TRUE(written) << i;
        EXPECT_EQ(written->kind, descriptor_record::shader_resource);
        EXPECT_EQ(written->resource, texture.get());
        EXPECT_EQ(written->srv.Texture2D.MipLevels, 4u);
    }

    // A view without a resource is cached like any other, under null.
    cache->find_or_create_srv(nullptr, desc, slot(4));
    cache->find_or_create_srv(nullptr, desc, slot(5));
    EXPECT_EQ(cache->views_created(), 2u);
    EXPECT_EQ(descriptor_at(slot(5))->resource, nullptr);
}

TEST_F(DescriptorCache, EveryFieldOfTheDescriptionMakesADistinctEntry) {
    cache->find_or_create_srv(texture.get(), texture_srv(4), slot(0));
    cache->find_or_create_srv(texture.get(), texture_srv(4, 1.5f), slot(1));  // LOD clamp alone
    cache->find_or_create_srv(texture.get(), texture_srv(2), slot(2));
    EXPECT_EQ(cache->views_created(), 3u);
    EXPECT_EQ(descriptor_at(slot(1))->srv.Texture2D.ResourceMinLODClamp, 1.5f);

    D3D12_SAMPLER_DESC sampler = native_sampler_desc(sampler_desc{});
    cache->find_or_create_sampler(sampler, sampler_slot(0));
    cache->find_or_create_sampler(sampler, sampler_slot(1));
    sampler.BorderColor[2] = 0.5f;  // one border component alone
    cache->find_or_create_sampler(sampler, sampler_slot(2));
    EXPECT_EQ(cache->views_created(), 5u);
    EXPECT_EQ(sampler_heap->static_allocated(), 2u);
    EXPECT_EQ(descriptor_at(sampler_slot(2))->sampler_desc.BorderColor[2], 0.5f);

    D3D12_UNORDERED_ACCESS_VIEW_DESC uav{};
    uav.Format = DXGI_FORMAT_R32_UINT;
    uav.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
    uav.Buffer = {0, 1024, 0, 0, D3D12_BUFFER_UAV_FLAG_NONE};
    cache->find_or_create_uav(buffer.get(), uav, slot(6));
    cache->find_or_create_uav(buffer.get(), uav, slot(7));
    uav.Buffer.CounterOffsetInBytes = 16;
    cache->find_or_create_uav(buffer.get(), uav, slot(8));
    const D3D12_CONSTANT_BUFFER_VIEW_DESC cbv{buffer->GetGPUVirtualAddress(), 256};
    cache->find_or_create_cbv(cbv, slot(10));
    cache->find_or_create_cbv(cbv, slot(11));
    EXPECT_EQ(cache->views_created(), 8u);
    EXPECT_EQ(descriptor_at(slot(7))->counter, nullptr);
    EXPECT_EQ(descriptor_at(slot(11))->kind, descriptor_record::constant_buffer);
    EXPECT_EQ(descriptor_at(slot(11))->resource, buffer.get());
}

TEST_F(DescriptorCache, ShaderResourceViewsOfAnUnknownDimensionAreRefused) {
    auto desc = texture_srv(1);
    desc.ViewDimension = static_cast<D3D12_SRV_DIMENSION>(12);
    const srv_key key{texture.get(), desc};
    EXPECT_EQ(message_of(error_of([&] { srv_comparator{}(key, key); })), "Unknown SRV type!");
    EXPECT_NE(error_of([&] { srv_comparator{}(key, key); }).find("srv_comparator::operator()"), std::string::npos);
    // Other keys order before reaching the member.
    auto other = desc;
    other.Format = DXGI_FORMAT_R8_UNORM;
    EXPECT_TRUE(srv_comparator{}(key, {texture.get(), other}));
    EXPECT_FALSE(srv_comparator{}({texture.get(), other}, key));
}

TEST_F(DescriptorCache, SamplersConvertFromTheAbstractDescription) {
    sampler_desc abstract;
    abstract.filter = sampler_filter_mode::comparison_min_mag_point_mip_linear;
    abstract.address_u = sampler_address_mode::clamp;
    abstract.comparison = sampler_comparison_function::greater_equal;
    abstract.border_color = sampler_border_color::opaque_black;
    abstract.max_anisotropy = 8;
    abstract.min_lod = 1.0f;
    const D3D12_SAMPLER_DESC d = native_sampler_desc(abstract);
    EXPECT_EQ(d.Filter, 0x91);
    EXPECT_EQ(d.AddressU, D3D12_TEXTURE_ADDRESS_MODE_CLAMP);
    EXPECT_EQ(d.AddressV, D3D12_TEXTURE_ADDRESS_MODE_WRAP);
    EXPECT_EQ(d.ComparisonFunc, D3D12_COMPARISON_FUNC_GREATER_EQUAL);
    EXPECT_EQ(d.BorderColor[3], 1.0f);
    EXPECT_EQ(d.MaxAnisotropy, 8u);
    EXPECT_EQ(d.MinLOD, 1.0f);
    EXPECT_EQ(native_filter(sampler_filter_mode::anisotropic_min_mag_mip_linear), D3D12_FILTER_ANISOTROPIC);
    EXPECT_EQ(native_filter(sampler_filter_mode::comparison_anisotropic), D3D12_FILTER_COMPARISON_ANISOTROPIC);
    EXPECT_EQ(native_border_color(sampler_border_color::opaque_white), (std::array<float, 4>{1, 1, 1, 1}));

    EXPECT_EQ(message_of(error_of([] { native_filter(static_cast<sampler_filter_mode>(2)); })),
              "Unsupported sampler filter");
    EXPECT_EQ(message_of(error_of([] { native_comparison_func(static_cast<sampler_comparison_function>(8)); })),
              "Invalid sampler comparison function");
    EXPECT_EQ(message_of(error_of([] { native_border_color(static_cast<sampler_border_color>(3)); })),
              "Unsupported border color");
}

TEST_F(DescriptorCache, SamplerFeedbackViewsNeedTheNewerDevice) {
    const auto feedback = committed(D3D12_HEAP_TYPE_DEFAULT,
                                    texture_desc(DXGI_FORMAT_SAMPLER_FEEDBACK_MIN_MIP_OPAQUE, 64, 64),
                                    D3D12_RESOURCE_STATE_COMMON);
    cache->find_or_create_sampler_feedback_uav(texture.get(), feedback.get(), slot(0));
    cache->find_or_create_sampler_feedback_uav(texture.get(), feedback.get(), slot(1));
    EXPECT_EQ(cache->views_created(), 1u);
    EXPECT_EQ(descriptor_at(slot(1))->kind, descriptor_record::sampler_feedback);
    EXPECT_EQ(descriptor_at(slot(1))->targeted, texture.get());

    make_cache(false);
    const std::string report =
        error_of([&] { cache->find_or_create_sampler_feedback_uav(texture.get(), feedback.get(), slot(0)); });
    EXPECT_EQ(message_of(report), "Trying to create sampler feedback binding view while the feature is not supported!");
    EXPECT_NE(report.find("dx_descriptor_cache::find_or_create_sampler_feedback_uav"), std::string::npos);
}

TEST_F(DescriptorCache, TextureMipViewsTakeTheNativeFormatOfTheMip) {
    dx_resource_table resources{{texture, texture->GetGPUVirtualAddress()}};
    cache->write_texture_mip_uav(slot(0), resources, texture_handle{0}, resource_format::r8g8b8a8_unorm, 2);
    const auto written = descriptor_at(slot(0));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->kind, descriptor_record::unordered_access);
    EXPECT_EQ(written->uav.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(written->uav.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(written->uav.Texture2D.MipSlice, 2u);
    EXPECT_EQ(written->uav.Texture2D.PlaneSlice, 0u);
}

TEST_F(DescriptorCache, ADestroyedResourcesViewsAreNotHandedToTheNextOneAtItsAddress) {
    const auto desc = texture_srv(4);
    cache->find_or_create_srv(texture.get(), desc, slot(0));
    const D3D12_CONSTANT_BUFFER_VIEW_DESC cbv{buffer->GetGPUVirtualAddress() + 256, 256};
    cache->find_or_create_cbv(cbv, slot(1));
    EXPECT_EQ(cache->entry_count(), 2u);

    // The backend forgets a resource it destroys; a resource made later at
    // the same address (here: the same pointer) gets views of its own.
    cache->forget_resource(texture.get());
    cache->forget_resource(buffer.get());
    EXPECT_EQ(cache->entry_count(), 0u);
    cache->find_or_create_srv(texture.get(), desc, slot(2));
    cache->find_or_create_cbv(cbv, slot(3));
    EXPECT_EQ(cache->views_created(), 4u);
}

TEST_F(DescriptorCache, AFullCacheHeapThrowsAnErrorNamingIt) {
    make_cache(true, 2);
    cache->find_or_create_srv(texture.get(), texture_srv(1), slot(0));
    cache->find_or_create_srv(texture.get(), texture_srv(2), slot(1));
    // Known views still copy; a third distinct one has no room.
    cache->find_or_create_srv(texture.get(), texture_srv(1), slot(2));
    EXPECT_EQ(message_of(error_of([&] { cache->find_or_create_srv(texture.get(), texture_srv(3), slot(3)); })),
              "The static region of the CPU-only CBV_SRV_UAV heap has 0 of 2 descriptors left; 1 were asked for");
    EXPECT_EQ(cache->entry_count(), 2u);
}

}  // namespace
