#include "engine/zel/dx/readback_texture.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/zel/dx/dds_file_writer.hpp"
#include "engine/zel/dx/dds_texture_loader.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/native_utility.hpp"
#include "engine/zel/dx/wic_texture_loader.hpp"
#include "platform/wic/wic.hpp"

namespace zel::graphics::dx {
namespace {

// Failed calls are reported under this source with the lines and call
// texts its reports have always named.
constexpr const char* readback_source = "engine/zel/dx/readback_texture";

// The copyable footprints of every subresource of the texture.
struct footprints {
    std::vector<D3D12_PLACED_SUBRESOURCE_FOOTPRINT> layouts;
    UINT64 total = 0;
};

// Refuses what the readback memory cannot hold before any of it is used.
footprints checked_footprints_of(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc, std::int32_t buffer_size) {
    ZEL_DX_CHECK_MESSAGE(std::uint64_t{desc.MipLevels} * desc.DepthOrArraySize <=
                             dx_readback_texture::max_subresources,
                         "Texture has too many subresources to be saved.");
    const UINT count = UINT{desc.MipLevels} * desc.DepthOrArraySize;
    footprints out;
    out.layouts.resize(count);
    device->GetCopyableFootprints(&desc, 0, count, 0, out.layouts.data(), nullptr, nullptr, &out.total);
    ZEL_DX_CHECK_MESSAGE(out.total <= static_cast<UINT64>(buffer_size), "Texture is larger than the readback buffer.");
    return out;
}

// The container of a file type number; the null identifier outside 1 to 7.
GUID container_of(image_file_format format) {
    switch (format) {
    case image_file_bmp: return GUID_ContainerFormatBmp;
    case image_file_jpeg: return GUID_ContainerFormatJpeg;
    case image_file_png: return GUID_ContainerFormatPng;
    case image_file_tiff: return GUID_ContainerFormatTiff;
    case image_file_gif: return GUID_ContainerFormatGif;
    case image_file_jpeg_xr: return GUID_ContainerFormatWmp;
    case image_file_ico: return GUID_ContainerFormatIco;
    default: return GUID{};
    }
}

// The image set of a copied texture: the description and one image per
// subresource, item by item, each item's mips from the largest.
struct image_set {
    texture_metadata metadata;
    std::vector<texture_image> images;
    std::vector<std::uint8_t> pixels;

    HRESULT Initialize(const texture_metadata& m) {
        const dds_surface_layout top = dds_surface_layout_of(m.format, m.width, m.height);
        if (m.width == 0 || m.height == 0 || m.array_size == 0 || m.mip_levels == 0 || top.row_pitch == 0)
            return E_INVALIDARG;
        metadata = m;
        std::uint64_t total = 0;
        for (std::uint32_t item = 0; item < m.array_size; ++item)
            for (std::uint32_t mip = 0; mip < m.mip_levels; ++mip) {
                texture_image image;
                image.width = std::max(1u, m.width >> std::min(mip, 31u));
                image.height = std::max(1u, m.height >> std::min(mip, 31u));
                const dds_surface_layout layout = dds_surface_layout_of(m.format, image.width, image.height);
                image.row_pitch = layout.row_pitch;
                image.rows = layout.rows;
                total += layout.row_pitch * layout.rows;
                images.push_back(image);
            }
        pixels.assign(total, 0);
        std::uint64_t offset = 0;
        for (texture_image& image : images) {
            image.pixels = pixels.data() + offset;
            offset += image.row_pitch * image.rows;
        }
        return S_OK;
    }
};

}  // namespace

dx_readback_texture::dx_readback_texture(ID3D12Device* device, ID3D12CommandQueue* queue, std::int32_t node)
    : m_device(device), m_queue(com_ptr<ID3D12CommandQueue>::share(queue)) {
    const UINT node_mask = 1u << node;
    check_call(
        device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(m_command_allocator.receive())),
        readback_source, 72, __PRETTY_FUNCTION__,
        "device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(m_command_allocator.receive()))");
    check_call(
        device->CreateCommandList(node_mask, D3D12_COMMAND_LIST_TYPE_DIRECT, m_command_allocator.get(), nullptr,
                                  IID_PPV_ARGS(m_command_list.receive())),
        readback_source, 75, __PRETTY_FUNCTION__,
        "device->CreateCommandList( node_mask, D3D12_COMMAND_LIST_TYPE_DIRECT, m_command_allocator.get(), nullptr, "
        "IID_PPV_ARGS(m_command_list.receive()))");
    check_call(device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(m_fence.receive())), readback_source, 78,
               __PRETTY_FUNCTION__, "device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(m_fence.receive()))");
    D3D12_HEAP_PROPERTIES heap_props{};
    heap_props.Type = D3D12_HEAP_TYPE_READBACK;
    heap_props.CPUPageProperty = D3D12_CPU_PAGE_PROPERTY_UNKNOWN;
    heap_props.MemoryPoolPreference = D3D12_MEMORY_POOL_UNKNOWN;
    heap_props.CreationNodeMask = node_mask;
    heap_props.VisibleNodeMask = node_mask;
    const D3D12_RESOURCE_DESC readback_buffer_desc = native_buffer_desc(buffer_desc{buffer_size, 0});
    check_call(device->CreateCommittedResource(&heap_props, D3D12_HEAP_FLAG_NONE, &readback_buffer_desc,
                                               D3D12_RESOURCE_STATE_COPY_DEST, nullptr,
                                               IID_PPV_ARGS(m_readback_buffer.receive())),
               readback_source, 101, __PRETTY_FUNCTION__,
               "device->CreateCommittedResource( &heap_props, D3D12_HEAP_FLAG_NONE, &readback_buffer_desc, "
               "D3D12_RESOURCE_STATE_COPY_DEST, nullptr, IID_PPV_ARGS(m_readback_buffer.receive()))");
}

void dx_readback_texture::save(ID3D12Resource* texture, D3D12_RESOURCE_STATES state, image_file_format format,
                               const std::wstring& path) {
    ZEL_DX_CHECK(texture);
    const D3D12_RESOURCE_DESC desc = texture->GetDesc();
    // What the copy cannot hold is refused before anything is recorded:
    // a volume's depth is not an array size, and the footprints must fit
    // the readback memory.
    ZEL_DX_CHECK_MESSAGE(desc.Dimension != D3D12_RESOURCE_DIMENSION_TEXTURE3D,
                         "Volume textures cannot be saved.");
    const footprints layout = checked_footprints_of(m_device, desc, m_buffer_size);

    D3D12_RESOURCE_BARRIER barrier{};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Transition.pResource = texture;
    barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
    barrier.Transition.StateBefore = state;
    barrier.Transition.StateAfter = D3D12_RESOURCE_STATE_COPY_SOURCE;
    m_command_list->ResourceBarrier(1, &barrier);
    for (UINT item = 0; item < desc.DepthOrArraySize; ++item)
        for (UINT mip = 0; mip < desc.MipLevels; ++mip) {
            const UINT subresource = mip + item * desc.MipLevels;
            D3D12_TEXTURE_COPY_LOCATION destination{};
            destination.pResource = m_readback_buffer.get();
            destination.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
            destination.PlacedFootprint = layout.layouts[subresource];
            D3D12_TEXTURE_COPY_LOCATION source{};
            source.pResource = texture;
            source.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
            source.SubresourceIndex = subresource;
            m_command_list->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
        }
    std::swap(barrier.Transition.StateBefore, barrier.Transition.StateAfter);
    m_command_list->ResourceBarrier(1, &barrier);
    m_command_list->Close();
    ID3D12CommandList* lists[] = {m_command_list.get()};
    m_queue->ExecuteCommandLists(1, lists);
    ++m_fence_value;
    m_queue->Signal(m_fence.get(), m_fence_value);
    wait_for_fence(m_fence.get(), m_fence_value);
    m_command_allocator->Reset();
    m_command_list->Reset(m_command_allocator.get(), nullptr);
    save_buffer_to_file(desc, format, path);
}

void dx_readback_texture::save_buffer_to_file(const D3D12_RESOURCE_DESC& desc, image_file_format format,
                                              const std::wstring& path) {
    texture_metadata mdata;
    mdata.width = static_cast<std::uint32_t>(desc.Width);
    mdata.height = desc.Height;
    mdata.array_size = desc.DepthOrArraySize;
    mdata.mip_levels = desc.MipLevels;
    mdata.format = desc.Format;
    image_set result;
    check_call(result.Initialize(mdata), readback_source, 232, __PRETTY_FUNCTION__, "result.Initialize(mdata)");
    // Called on its own too, so the footprints are taken (and checked) here
    // again rather than handed over by save.
    const footprints layout = checked_footprints_of(m_device, desc, m_buffer_size);

    const D3D12_RANGE read_range{0, static_cast<SIZE_T>(m_buffer_size)};
    void* mapped = nullptr;
    // An unmapped buffer would be written as a blank image reported as
    // saved: the failure is reported instead, and nothing is written.
    ZEL_DX_CALL(m_readback_buffer->Map(0, &read_range, &mapped));
    ZEL_DX_CHECK(mapped);
    const auto* bytes = static_cast<const std::uint8_t*>(mapped);
    for (UINT item = 0; item < desc.DepthOrArraySize; ++item)
        for (UINT mip = 0; mip < desc.MipLevels; ++mip) {
            const UINT subresource = mip + item * desc.MipLevels;
            const texture_image& image = result.images[subresource];
            const D3D12_PLACED_SUBRESOURCE_FOOTPRINT& footprint = layout.layouts[subresource];
            for (std::uint64_t row = 0; row < image.rows; ++row)
                std::memcpy(const_cast<std::uint8_t*>(image.pixels) + row * image.row_pitch,
                            bytes + footprint.Offset + row * footprint.Footprint.RowPitch, image.row_pitch);
        }
    const D3D12_RANGE written{0, 0};
    m_readback_buffer->Unmap(0, &written);

    if (format == image_file_dds) {
        check_call(write_dds_file(result.metadata, result.images, std::filesystem::path(path)), readback_source, 270,
                   __PRETTY_FUNCTION__,
                   "DirectX::SaveToDDSFile(result.GetImages(), result.GetImageCount(), result.GetMetadata(), "
                   "DirectX::DDS_FLAGS_NONE, filepath.wstring().c_str())");
        return;
    }
    // Every image goes to the encoder: TIFF and GIF keep each as a frame,
    // and a container of one image refuses more than one rather than keep
    // the first alone.
    std::vector<platform::wic::image_frame> frames;
    frames.reserve(result.images.size());
    for (const texture_image& image : result.images)
        frames.push_back({image.width, image.height, static_cast<UINT>(image.row_pitch), image.pixels});
    const GUID wic_format = wic_pixel_format_of_dxgi_format(desc.Format);
    check_call(platform::wic::encode_image_frames(container_of(format), path, wic_format, frames.data(),
                                                  static_cast<UINT>(frames.size()), is_srgb_variant(desc.Format)),
               readback_source, 275, __PRETTY_FUNCTION__,
               "DirectX::SaveToWICFile(result.GetImages(), result.GetImageCount(), DirectX::WIC_FLAGS_NONE, "
               "DirectX::GetWICCodec(static_cast<DirectX::WICCodecs>(format)), filepath.wstring().c_str())");
}

}  // namespace zel::graphics::dx
