#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/native_utility.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/dx/upload_buffer.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;
using zel::com_ptr;

// Source bytes of every subresource, tightly packed, with the records that
// point at them.
struct source_image {
    std::vector<std::vector<std::uint8_t>> bytes;
    std::vector<subresource_data> records;
};

source_image make_source(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc, std::uint32_t count) {
    std::vector<D3D12_PLACED_SUBRESOURCE_FOOTPRINT> layouts(count);
    std::vector<UINT> rows(count);
    std::vector<UINT64> row_sizes(count);
    device->GetCopyableFootprints(&desc, 0, count, 0, layouts.data(), rows.data(), row_sizes.data(), nullptr);
    std::mt19937 random(count * 7919u + static_cast<std::uint32_t>(desc.Width));
    source_image image;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t slices = std::max<UINT>(layouts[i].Footprint.Depth, 1);
        std::vector<std::uint8_t> bytes(row_sizes[i] * rows[i] * slices);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        image.bytes.push_back(std::move(bytes));
    }
    for (std::uint32_t i = 0; i < count; ++i)
        image.records.push_back({image.bytes[i].data(), static_cast<std::int32_t>(row_sizes[i]),
                                 static_cast<std::int32_t>(row_sizes[i] * rows[i])});
    return image;
}

// Reads every subresource back from the resource's bytes by its footprints
// and compares it with the source, slice by slice and row by row.
void expect_same_content(ID3D12Device* device, ID3D12Resource* resource, const source_image& image) {
    const D3D12_RESOURCE_DESC desc = resource->GetDesc();
    const auto count = static_cast<std::uint32_t>(image.records.size());
    std::vector<D3D12_PLACED_SUBRESOURCE_FOOTPRINT> layouts(count);
    std::vector<UINT> rows(count);
    std::vector<UINT64> row_sizes(count);
    device->GetCopyableFootprints(&desc, 0, count, 0, layouts.data(), rows.data(), row_sizes.data(), nullptr);
    const std::byte* bytes = platform::d3d12::resource_bytes(resource);
    ASSERT_NE(bytes, nullptr);
    for (std::uint32_t i = 0; i < count; ++i) {
        const UINT pitch = layouts[i].Footprint.RowPitch;
        for (UINT slice = 0; slice < std::max<UINT>(layouts[i].Footprint.Depth, 1); ++slice)
            for (UINT row = 0; row < rows[i]; ++row) {
                const std::byte* stored = bytes + layouts[i].Offset + (std::uint64_t{slice} * rows[i] + row) * pitch;
                const std::uint8_t* expected = image.bytes[i].data() + (std::uint64_t{slice} * rows[i] + row) * row_sizes[i];
                ASSERT_EQ(std::memcmp(stored, expected, row_sizes[i]), 0)
                    << "subresource " << i << " slice " << slice << " row " << row;
            }
    }
}

struct texture_case {
    const char* name;
    texture_desc desc;
    std::uint32_t subresources;
};

TEST(UploadBuffer, TexturesReadBackByteIdentical) {
    const texture_case cases[] = {
        {"2-D with mips", texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 37, 19, 0, 4, 1), 4},
        {"array", texture_desc(DXGI_FORMAT_R16G16_FLOAT, texture_desc::shader_resource, 16, 8, 0, 2, 3), 6},
        {"cube", texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 8, 8, 0, 3, 6), 18},
        {"3-D with 4 mips", texture_desc(DXGI_FORMAT_R32_FLOAT, texture_desc::shader_resource, 16, 8, 8, 4, 0), 4},
        {"BC1 with mips", texture_desc(DXGI_FORMAT_BC1_UNORM, texture_desc::shader_resource, 64, 32, 0, 5, 1), 5},
        {"BC3 array", texture_desc(DXGI_FORMAT_BC3_UNORM, texture_desc::shader_resource, 20, 12, 0, 1, 2), 2},
        {"BC7 volume", texture_desc(DXGI_FORMAT_BC7_UNORM, texture_desc::shader_resource, 16, 16, 4, 3, 0), 3},
        {"BC1 volume", texture_desc(DXGI_FORMAT_BC1_UNORM, texture_desc::shader_resource, 8, 8, 5, 1, 0), 1},
    };
    device_fixture f(1);
    dx_device& device = *f.device;
    for (const texture_case& c : cases) {
        SCOPED_TRACE(c.name);
        const D3D12_RESOURCE_DESC native_desc = native_texture_desc(c.desc);
        const source_image image = make_source(device.native(), native_desc, c.subresources);
        native_texture texture = device.create_texture(0, 1, 1, c.desc, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE,
                                                       resource_clear_value{}, image.records.data());
        expect_same_content(device.native(), native_ptr<ID3D12Resource>(texture.afr_data(0)), image);
        device.destroy_texture(texture);
    }
}

TEST(UploadBuffer, BuffersReachEveryNode) {
    device_fixture f(2);
    dx_device& device = *f.device;
    std::vector<std::uint8_t> content(1000);
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 31 + 7);
    const subresource_data data{content.data(), 0, 0};
    native_buffer buffer = device.create_buffer(1, buffer_desc{1000, 0}, D3D12_RESOURCE_STATE_GENERIC_READ, &data);
    ASSERT_EQ(buffer.size(), 2u);
    for (std::size_t node = 0; node < 2; ++node)
        EXPECT_EQ(std::memcmp(platform::d3d12::resource_bytes(native_ptr<ID3D12Resource>(buffer.afr_data(node))),
                              content.data(), content.size()),
                  0)
            << "node " << node;
    device.destroy_buffer(buffer);
}

// An upload buffer of its own, on a plain device, for the cases that look
// at its commands.
class own_upload_buffer : public ::testing::Test {
protected:
    own_upload_buffer() : fixture_(1), statistics_(nullptr, nullptr) {}

    com_ptr<ID3D12Resource> make_buffer(UINT64 width) {
        D3D12_HEAP_PROPERTIES heap{};
        heap.Type = D3D12_HEAP_TYPE_DEFAULT;
        D3D12_RESOURCE_DESC desc = native_buffer_desc(buffer_desc{static_cast<std::int32_t>(width), 0});
        com_ptr<ID3D12Resource> resource;
        EXPECT_EQ(native()->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COMMON,
                                                    nullptr, IID_PPV_ARGS(resource.receive())),
                  S_OK);
        return resource;
    }
    ID3D12Device* native() { return fixture_.device->native(); }

    device_fixture fixture_;
    tools::device_memory_statistics statistics_;
};

std::size_t count_containing(const std::vector<std::string>& trace, const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(trace.begin(), trace.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

TEST_F(own_upload_buffer, BarriersOnlyLeaveAndReturnToAnotherState) {
    dx_upload_buffer uploader(native(), 0, 4096, statistics_);
    EXPECT_EQ(statistics_.group_of(tools::buffer_resource, tools::stat_upload, 2).bytes, 4096u);
    com_ptr<ID3D12Resource> target = make_buffer(64);
    const std::uint8_t content[64] = {1, 2, 3};
    const subresource_data data{content, 0, 0};
    {
        platform::d3d12::scoped_call_trace trace;
        uploader.upload(target.get(), target->GetDesc(), D3D12_RESOURCE_STATE_COPY_DEST, &data);
        EXPECT_EQ(count_containing(platform::d3d12::call_trace(), "ResourceBarrier"), 0u);
        EXPECT_EQ(uploader.fence_value(), 1u);
    }
    {
        platform::d3d12::scoped_call_trace trace;
        uploader.upload(target.get(), target->GetDesc(), D3D12_RESOURCE_STATE_GENERIC_READ, &data);
        const auto lines = platform::d3d12::call_trace();
        EXPECT_EQ(count_containing(lines, "ResourceBarrier"), 2u);
        EXPECT_EQ(count_containing(lines, "4294967295 2755->1024"), 1u);
        EXPECT_EQ(count_containing(lines, "4294967295 1024->2755"), 1u);
        EXPECT_EQ(uploader.fence_value(), 2u);
    }
    EXPECT_EQ(std::memcmp(platform::d3d12::resource_bytes(target.get()), content, sizeof content), 0);
}

TEST_F(own_upload_buffer, DataLargerThanTheUploadMemoryIsRefused) {
    dx_upload_buffer uploader(native(), 0, 1024, statistics_);
    std::vector<std::uint8_t> content(4096, 0xAB);
    const subresource_data data{content.data(), 64 * 4, 64 * 4 * 16};
    com_ptr<ID3D12Resource> big = make_buffer(4096);
    try {
        uploader.upload(big.get(), big->GetDesc(), D3D12_RESOURCE_STATE_COPY_DEST, &data);
        FAIL() << "oversized buffer accepted";
    } catch (const dx_error& e) {
        EXPECT_NE(std::string(e.what()).find("Initial data of 4096 bytes does not fit the upload buffer of 1024 bytes."),
                  std::string::npos);
    }
    // A texture whose 256-byte-aligned rows need more than the upload memory.
    const D3D12_RESOURCE_DESC texture =
        native_texture_desc(texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 16, 16, 0, 1, 1));
    EXPECT_THROW(uploader.upload(big.get(), texture, D3D12_RESOURCE_STATE_COPY_DEST, &data), dx_error);
    EXPECT_EQ(uploader.fence_value(), 0u);
    // Data that fits still goes through afterwards.
    com_ptr<ID3D12Resource> small = make_buffer(1024);
    uploader.upload(small.get(), small->GetDesc(), D3D12_RESOURCE_STATE_COPY_DEST, &data);
    EXPECT_EQ(std::memcmp(platform::d3d12::resource_bytes(small.get()), content.data(), 1024), 0);
}

TEST_F(own_upload_buffer, ConstructionFailuresNameTheCallAndReleaseWhatWasMade) {
    const struct {
        const char* fault;
        const char* call_text;
        const char* line;
    } cases[] = {
        {"ID3D12Device::CreateCommandQueue", "device->CreateCommandQueue(&desc", "Line: 30"},
        {"ID3D12Device::CreateCommandAllocator", "device->CreateCommandAllocator(", "Line: 31"},
        {"ID3D12Device::CreateCommandList", "device->CreateCommandList( node_mask", "Line: 35"},
        {"ID3D12Device::CreateFence", "device->CreateFence(0, D3D12_FENCE_FLAG_NONE", "Line: 38"},
        {"ID3D12Device::CreateCommittedResource", "device->CreateCommittedResource( &heap_properties", "Line: 61"},
        {"ID3D12Resource::Map", "m_upload_buffer->Map(0, nullptr", "Line: 63"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::size_t live = platform::d3d12::live_resource_count();
        platform::scoped_faults faults;
        platform::inject_fault(c.fault, E_OUTOFMEMORY, 1);
        try {
            dx_upload_buffer uploader(native(), 0, 4096, statistics_);
            FAIL() << "construction succeeded";
        } catch (const function_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(c.call_text), std::string::npos) << text;
            EXPECT_NE(text.find(c.line), std::string::npos) << text;
            EXPECT_NE(text.find("engine/zel/dx/upload_buffer"), std::string::npos) << text;
            EXPECT_NE(text.find("dx_upload_buffer::dx_upload_buffer(struct ID3D12Device *,int,unsigned int"),
                      std::string::npos)
                << text;
        }
        EXPECT_EQ(platform::d3d12::live_resource_count(), live);
        EXPECT_EQ(statistics_.group_of(tools::buffer_resource, tools::stat_upload, 2).count, 0u);
    }
}

}  // namespace
