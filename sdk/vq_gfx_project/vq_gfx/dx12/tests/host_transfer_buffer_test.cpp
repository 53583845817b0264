#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_host_transfer_buffer.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/device_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using vq_gfx::dx12::testing::error_of;
using vq_gfx::dx12::testing::message_of;

constexpr std::uint64_t mib = 1 << 20;

std::size_t traced(const std::string& call) {
    const auto lines = platform::d3d12::call_trace();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(call) != std::string::npos; });
}

std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return bytes;
}

// The backend's two transfers: read-back on a queue of the test's, through
// the newer device interface, and upload on a queue of its own.
class HostTransfer : public vq_gfx::dx12::testing::device_test {
protected:
    HostTransfer() {
        EXPECT_EQ(device->QueryInterface(IID_PPV_ARGS(device8.receive())), S_OK);
        const D3D12_COMMAND_QUEUE_DESC desc{D3D12_COMMAND_LIST_TYPE_DIRECT, D3D12_COMMAND_QUEUE_PRIORITY_HIGH,
                                            D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
        EXPECT_EQ(device->CreateCommandQueue(&desc, IID_PPV_ARGS(universal.receive())), S_OK);
        readback = std::make_unique<dx_host_transfer_buffer>(device8.get(), device.get(), universal.get(),
                                                             host_access_mode::read);
        upload = std::make_unique<dx_host_transfer_buffer>(nullptr, device.get(), nullptr, host_access_mode::write);
    }

    // A texture filled through the upload transfer from rows at `pitch`.
    vq_platform::com_ptr<ID3D12Resource> uploaded_texture(const D3D12_RESOURCE_DESC& desc,
                                                          const std::vector<std::vector<std::uint8_t>>& sources,
                                                          std::uint64_t pitch) {
        auto texture = committed(D3D12_HEAP_TYPE_DEFAULT, desc, D3D12_RESOURCE_STATE_COMMON);
        std::vector<subresource_data> data;
        for (const auto& source : sources) data.push_back({source.data(), pitch});
        upload->upload_texture(texture.get(), desc, D3D12_RESOURCE_STATE_COMMON, data);
        return texture;
    }

    vq_platform::com_ptr<ID3D12Device8> device8;
    vq_platform::com_ptr<ID3D12CommandQueue> universal;
    std::unique_ptr<dx_host_transfer_buffer> readback;
    std::unique_ptr<dx_host_transfer_buffer> upload;
};

TEST_F(HostTransfer, TheStagingBufferIsMadeAtTheFirstSizeKeptAndRemadeOnlyToGrow) {
    const auto source = committed(D3D12_HEAP_TYPE_UPLOAD, buffer_desc(4 * mib), D3D12_RESOURCE_STATE_GENERIC_READ);
    const auto bytes = pattern(4 * mib, 3);
    void* mapped = nullptr;
    ASSERT_EQ(source->Map(0, nullptr, &mapped), S_OK);
    std::memcpy(mapped, bytes.data(), bytes.size());

    const platform::d3d12::scoped_call_trace trace;
    const struct {
        std::uint64_t offset;
        std::uint64_t size;
        std::uint64_t capacity;
        std::size_t made;
    } steps[] = {{0, mib, mib, 1}, {12345, mib, mib, 1}, {0, 4 * mib, 4 * mib, 2}};
    for (const auto& step : steps) {
        const auto read =
            readback->readback_buffer(source.get(), D3D12_RESOURCE_STATE_GENERIC_READ, step.offset, step.size);
        EXPECT_EQ(readback->capacity(), step.capacity);
        EXPECT_EQ(traced("ID3D12Device8::CreateCommittedResource2"), step.made);
        ASSERT_EQ(read.size(), step.size);
        EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin() + static_cast<std::ptrdiff_t>(step.offset)));
    }
    // The upload transfer has no newer interface and makes its buffer the
    // older way.
    const auto target = committed(D3D12_HEAP_TYPE_DEFAULT, buffer_desc(64), D3D12_RESOURCE_STATE_COMMON);
    upload->upload_buffer(target.get(), D3D12_RESOURCE_STATE_COMMON, bytes.data(), 64);
    EXPECT_EQ(traced("ID3D12Device8::CreateCommittedResource2"), 2u);
    EXPECT_EQ(traced("ID3D12Device::CreateCommittedResource(type 2"), 1u);
    const auto back = readback->readback_buffer(target.get(), D3D12_RESOURCE_STATE_COMMON, 0, 64);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin()));
}

TEST_F(HostTransfer, TextureReadBackKeepsTheRowPadding) {
    const auto desc = texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, 100, 3);
    const auto rows = pattern(400 * 3, 11);
    const auto texture = uploaded_texture(desc, {rows}, 400);
    const texture_readback read = readback->readback_texture(texture.get(), D3D12_RESOURCE_STATE_COMMON, 0);
    EXPECT_EQ(read.format, resource_format::r8g8b8a8_unorm);
    EXPECT_EQ(read.width, 100u);
    EXPECT_EQ(read.height, 3u);
    EXPECT_EQ(read.depth, 1u);
    EXPECT_EQ(read.row_pitch, 512u);
    EXPECT_EQ(read.row_count, 3u);
    EXPECT_EQ(read.byte_size, 512u * 3);
    ASSERT_EQ(read.bytes.size(), 512u * 3);
    for (std::size_t row = 0; row < 3; ++row)
        EXPECT_TRUE(std::equal(rows.begin() + row * 400, rows.begin() + (row + 1) * 400, read.bytes.begin() + row * 512))
            << row;
}

TEST_F(HostTransfer, TightlyPackedAndFootprintPitchedSourcesUploadAndReadBackEqual) {
    // Three one-byte texels a row: copied row by row into 256-byte rows.
    const auto narrow_desc = texture_desc(DXGI_FORMAT_R8_UNORM, 3, 5);
    const auto narrow_rows = pattern(3 * 5, 1);
    const platform::d3d12::scoped_call_trace trace;
    const auto narrow = uploaded_texture(narrow_desc, {narrow_rows}, 3);
    EXPECT_EQ(traced("CopyTextureRegion"), 1u);
    const auto narrow_read = readback->readback_texture(narrow.get(), D3D12_RESOURCE_STATE_COMMON, 0);
    EXPECT_EQ(narrow_read.row_pitch, 256u);
    for (std::size_t row = 0; row < 5; ++row)
        EXPECT_TRUE(std::equal(narrow_rows.begin() + row * 3, narrow_rows.begin() + row * 3 + 3,
                               narrow_read.bytes.begin() + row * 256))
            << row;

    // Sources laid out at the footprint's pitch: one copy per subresource
    // (two mips of two layers), each read back equal.
    const auto desc = texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, 64, 8, 2, 2);
    std::vector<std::vector<std::uint8_t>> sources;
    for (std::uint8_t i = 0; i < 4; ++i) sources.push_back(pattern(256 * 8, static_cast<std::uint8_t>(40 * i)));
    const std::size_t copies = traced("CopyTextureRegion");
    const auto texture = uploaded_texture(desc, sources, 256);
    EXPECT_EQ(traced("CopyTextureRegion") - copies, 4u);
    for (std::uint32_t sub = 0; sub < 4; ++sub) {
        const auto read = readback->readback_texture(texture.get(), D3D12_RESOURCE_STATE_COMMON, sub);
        const std::size_t row_bytes = (sub % 2 == 0) ? 256 : 128;
        for (std::size_t row = 0; row < read.row_count; ++row)
            EXPECT_TRUE(std::equal(sources[sub].begin() + row * 256, sources[sub].begin() + row * 256 + row_bytes,
                                   read.bytes.begin() + row * read.row_pitch))
                << sub << " " << row;
    }
}

TEST_F(HostTransfer, AResourceAlreadyInTheCopyStateGetsNoBarrier) {
    const auto buffer = committed(D3D12_HEAP_TYPE_DEFAULT, buffer_desc(256), D3D12_RESOURCE_STATE_COPY_SOURCE);
    const platform::d3d12::scoped_call_trace trace;
    readback->readback_buffer(buffer.get(), D3D12_RESOURCE_STATE_COPY_SOURCE, 0, 256);
    EXPECT_EQ(traced("ResourceBarrier"), 0u);
    EXPECT_EQ(traced("CopyBufferRegion"), 1u);
    // Any other state is left for the copy and restored after it.
    readback->readback_buffer(buffer.get(), D3D12_RESOURCE_STATE_UNORDERED_ACCESS, 0, 256);
    EXPECT_EQ(traced("ResourceBarrier"), 2u);
    const auto lines = platform::d3d12::call_trace();
    const auto into = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.find("ResourceBarrier") != std::string::npos; });
    ASSERT_NE(into, lines.end());
    EXPECT_NE(into->find(" 8->2048"), std::string::npos) << *into;
}

TEST_F(HostTransfer, InReadModeTheMappingIsGoneWhileTheCopyRuns) {
    readback->prepare_transfer(256);
    EXPECT_NE(readback->mapped(), nullptr);
    void* during = readback->mapped();
    readback->execute_transfer([&](ID3D12GraphicsCommandList*, ID3D12Resource* staging) {
        during = readback->mapped();
        EXPECT_EQ(staging, readback->staging());
    });
    EXPECT_EQ(during, nullptr);
    EXPECT_NE(readback->mapped(), nullptr);

    // A recording that throws leaves the transfer usable.
    EXPECT_THROW(readback->execute_transfer([](ID3D12GraphicsCommandList*, ID3D12Resource*) {
        throw std::runtime_error("recording failed");
    }),
                 std::runtime_error);
    EXPECT_NE(readback->mapped(), nullptr);
    const auto buffer = committed(D3D12_HEAP_TYPE_UPLOAD, buffer_desc(256), D3D12_RESOURCE_STATE_GENERIC_READ);
    EXPECT_EQ(readback->readback_buffer(buffer.get(), D3D12_RESOURCE_STATE_GENERIC_READ, 0, 16).size(), 16u);
}

TEST_F(HostTransfer, SourcesThatWouldBeReadPastTheirEndAreRefused) {
    // A three-channel 16-bit texture takes the four-channel native format:
    // its rows are 8 bytes a texel, the caller's only 6.
    const auto desc = texture_desc(native_format(resource_format::r16g16b16_uint), 16, 4, 2);
    const auto texture = committed(D3D12_HEAP_TYPE_DEFAULT, desc, D3D12_RESOURCE_STATE_COMMON);
    const std::vector<std::uint8_t> mip0(16 * 4 * 8), mip1(8 * 2 * 6);
    EXPECT_EQ(message_of(error_of([&] {
                  upload->upload_texture(texture.get(), desc, D3D12_RESOURCE_STATE_COMMON,
                                         {{mip0.data(), 16 * 8}, {mip1.data(), 8 * 6}});
              })),
              "Subresource 1: source row pitch 48 is below the row size 64 of its native format");
    EXPECT_EQ(message_of(error_of([&] {
                  upload->upload_texture(texture.get(), desc, D3D12_RESOURCE_STATE_COMMON, {{mip0.data(), 16 * 8}});
              })),
              "Subresource 1 has no initial data (2 subresources)");
    const auto huge = texture_desc(DXGI_FORMAT_R8_UNORM, 1024, 1024, 11, 94);
    EXPECT_EQ(message_of(error_of([&] { upload->upload_texture(texture.get(), huge, D3D12_RESOURCE_STATE_COMMON, {}); })),
              "A resource of 1034 subresources has more than 1024 footprints");
    EXPECT_EQ(message_of(error_of([&] { readback->upload_buffer(texture.get(), D3D12_RESOURCE_STATE_COMMON, "x", 1); })),
              "Buffer upload needs a transfer buffer of the other host access mode");
}

TEST_F(HostTransfer, FailedCallsThrowTheReportNamingTheCall) {
    struct row {
        const char* fault;
        const char* expression;
        std::function<void()> call;
    };
    const row rows[] = {
        {"ID3D12Resource::Map", "m_buffer->Map(0, &read_range, &mapped)", [&] { upload->prepare_transfer(64); }},
        {"ID3D12Device8::CreateCommittedResource2",
         "m_device8->CreateCommittedResource2( &heap_props, D3D12_HEAP_FLAG_NONE, &readback_buffer_desc1, (m_mode == "
         "host_access_mode::read ? D3D12_RESOURCE_STATE_COPY_DEST : D3D12_RESOURCE_STATE_GENERIC_READ), nullptr, "
         "nullptr, IID_PPV_ARGS(m_buffer.receive()))",
         [&] { readback->prepare_transfer(64); }},
        {"ID3D12Device::CreateCommandQueue", "device->CreateCommandQueue(&desc, IID_PPV_ARGS(m_command_queue.receive()))",
         [&] { dx_host_transfer_buffer t(nullptr, device.get(), nullptr, host_access_mode::write); }},
        {"ID3D12Device::CreateCommandAllocator",
         "device->CreateCommandAllocator( D3D12_COMMAND_LIST_TYPE_DIRECT, "
         "IID_PPV_ARGS(m_command_allocator.receive()))",
         [&] { dx_host_transfer_buffer t(nullptr, device.get(), universal.get(), host_access_mode::write); }},
        {"ID3D12Fence::SetEventOnCompletion",
         "m_native->SetEventOnCompletion(value, static_cast<dx_fence_event&>(e).native())",
         [&] {
             readback->prepare_transfer(16);
             readback->execute_transfer([](ID3D12GraphicsCommandList*, ID3D12Resource*) {});
         }},
    };
    for (const row& r : rows) {
        platform::inject_fault(r.fault, E_OUTOFMEMORY);
        const std::string report = error_of(r.call);
        EXPECT_NE(report.find(std::string("Expression: ") + r.expression + "\nError: "), std::string::npos) << report;
        platform::clear_faults();
    }
}

}  // namespace
