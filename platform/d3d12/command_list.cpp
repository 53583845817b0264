// Graphics command lists: every call is traced; the calls that change bytes
// are kept as commands the queue runs; draws and dispatches are checked
// against the bound state.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>

#include "platform/d3d12/command_objects.hpp"
#include "platform/d3d12/pipeline_state.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"
#include "platform/texcomp/half_float.hpp"

namespace platform::d3d12 {
namespace {

struct counters {
    std::atomic<std::uint64_t> invalid_submissions{0};
    std::atomic<std::uint64_t> allocator_resets_in_use{0};
    std::atomic<std::uint64_t> invalid_draws{0};
    std::atomic<std::uint64_t> draws{0};
    std::atomic<std::uint64_t> dispatches{0};
    std::atomic<std::uint64_t> executed_lists{0};
    std::atomic<std::uint64_t> invalid_indirect{0};
};

std::string list_call(const char* method, const std::string& arguments = {}) {
    return std::string("ID3D12GraphicsCommandList::") + method + "(" + arguments + ")";
}

std::string address_text(D3D12_GPU_VIRTUAL_ADDRESS address) { return pointer_text(reinterpret_cast<void*>(address)); }

// Root constants as "<index>, <count>, <first word>, {<words>}", each word
// as eight hexadecimal digits, so a trace shows what a shader will read.
std::string constants_text(UINT index, UINT count, const void* values, UINT offset) {
    std::string text = std::to_string(index) + ", " + std::to_string(count) + ", " + std::to_string(offset) + ", {";
    for (UINT i = 0; i < count && values; ++i) {
        std::uint32_t word;
        std::memcpy(&word, static_cast<const std::uint8_t*>(values) + 4 * i, sizeof word);
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", word);
        text += (i ? " " : "") + std::string(digits);
    }
    return text + "}";
}

standin_resource* as_standin(ID3D12Resource* resource) { return dynamic_cast<standin_resource*>(resource); }

std::uint8_t unorm8(float value) {
    const float clamped = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

float to_srgb(float linear) {
    const float v = std::clamp(std::isnan(linear) ? 0.0f : linear, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// One texel of `colour` in `format`; empty for a format clears do not
// support here.
std::vector<std::byte> encode_texel(DXGI_FORMAT format, const FLOAT colour[4]) {
    std::vector<std::byte> texel;
    auto put8 = [&](float r, float g, float b, float a) {
        for (float c : {r, g, b, a}) texel.push_back(static_cast<std::byte>(unorm8(c)));
    };
    switch (format) {
        case DXGI_FORMAT_R8G8B8A8_TYPELESS:
        case DXGI_FORMAT_R8G8B8A8_UNORM: put8(colour[0], colour[1], colour[2], colour[3]); break;
        case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
            put8(to_srgb(colour[0]), to_srgb(colour[1]), to_srgb(colour[2]), colour[3]);
            break;
        case DXGI_FORMAT_B8G8R8A8_TYPELESS:
        case DXGI_FORMAT_B8G8R8A8_UNORM: put8(colour[2], colour[1], colour[0], colour[3]); break;
        case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
            put8(to_srgb(colour[2]), to_srgb(colour[1]), to_srgb(colour[0]), colour[3]);
            break;
        case DXGI_FORMAT_R32G32B32A32_TYPELESS:
        case DXGI_FORMAT_R32G32B32A32_FLOAT:
            texel.resize(16);
            std::memcpy(texel.data(), colour, 16);
            break;
        case DXGI_FORMAT_R32_FLOAT:
            texel.resize(4);
            std::memcpy(texel.data(), colour, 4);
            break;
        // Render targets of 16-bit floats clear to the colour's half values.
        case DXGI_FORMAT_R16G16B16A16_FLOAT:
        case DXGI_FORMAT_R16G16_FLOAT:
        case DXGI_FORMAT_R16_FLOAT: {
            const int channels = format == DXGI_FORMAT_R16G16B16A16_FLOAT ? 4 : format == DXGI_FORMAT_R16G16_FLOAT ? 2 : 1;
            for (int c = 0; c < channels; ++c) {
                const std::uint16_t half = texcomp::float_to_half(colour[c]);
                texel.push_back(static_cast<std::byte>(half & 0xFF));
                texel.push_back(static_cast<std::byte>(half >> 8));
            }
            break;
        }
        case DXGI_FORMAT_R10G10B10A2_UNORM: {
            auto bits = [](float v, float scale) {
                return static_cast<std::uint32_t>(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * scale));
            };
            const std::uint32_t packed = bits(colour[0], 1023) | bits(colour[1], 1023) << 10 |
                                         bits(colour[2], 1023) << 20 | bits(colour[3], 3) << 30;
            texel.resize(4);
            std::memcpy(texel.data(), &packed, 4);
            break;
        }
        default: break;
    }
    return texel;
}

// Writes `length` bytes (whole texels) of one repeated texel at `to`. A
// texel of equal bytes is a memset and a four-byte texel (the common colour
// formats) a wmemset, both store-only at memory speed. Other sizes build a
// first block by doubling copies and copy the rest from it while it sits in
// the first-level cache.
void fill_texels(std::byte* to, UINT64 length, const std::vector<std::byte>& texel) {
    const UINT64 texel_size = texel.size();
    if (std::all_of(texel.begin(), texel.end(), [&](std::byte b) { return b == texel[0]; })) {
        std::memset(to, static_cast<int>(texel[0]), length);
        return;
    }
    if (texel_size == sizeof(wchar_t) && reinterpret_cast<std::uintptr_t>(to) % alignof(wchar_t) == 0) {
        wchar_t value;
        std::memcpy(&value, texel.data(), sizeof value);
        std::wmemset(reinterpret_cast<wchar_t*>(to), value, length / sizeof value);
        return;
    }
    constexpr UINT64 block_target = 8u << 10;
    const UINT64 block = std::min(length, std::max<UINT64>(block_target / texel_size, 1) * texel_size);
    if (block == 0) return;
    std::memcpy(to, texel.data(), texel_size);
    for (UINT64 filled = texel_size; filled < block;) {
        const UINT64 n = std::min(filled, block - filled);
        std::memcpy(to + filled, to, n);
        filled += n;
    }
    for (UINT64 at = block; at < length; at += block) std::memcpy(to + at, to, std::min(block, length - at));
}

// Fills the texels of one 2D subresource (all of it, or the rectangles) with
// one texel value: rows that lie back to back as one run, others as one
// filled row copied to the rest. Rows that reach past the resource's bytes
// stop the fill there, after the last whole texel that fits.
void fill_subresource(standin_resource* resource, UINT subresource, const std::vector<std::byte>& texel,
                      UINT rect_count, const D3D12_RECT* rects) {
    std::byte* bytes = resource->bytes();
    if (!bytes || texel.empty()) return;
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT layout{};
    UINT rows = 0;
    UINT64 row_size = 0;
    const D3D12_RESOURCE_DESC desc = resource->GetDesc();
    if (!subresource_footprint(desc, subresource, &layout, &rows, &row_size)) return;
    const UINT width = layout.Footprint.Width;
    const UINT height = layout.Footprint.Height;
    const UINT64 pitch = layout.Footprint.RowPitch;
    const UINT64 texel_size = texel.size();
    const UINT64 size = resource->size();
    std::vector<D3D12_RECT> areas;
    if (rect_count == 0) areas.push_back({0, 0, static_cast<LONG>(width), static_cast<LONG>(height)});
    for (UINT i = 0; i < rect_count; ++i) areas.push_back(rects[i]);
    for (const auto& area : areas) {
        const UINT left = static_cast<UINT>(std::clamp<LONG>(area.left, 0, static_cast<LONG>(width)));
        const UINT right = static_cast<UINT>(std::clamp<LONG>(area.right, 0, static_cast<LONG>(width)));
        const UINT top = static_cast<UINT>(std::clamp<LONG>(area.top, 0, static_cast<LONG>(height)));
        const UINT bottom = static_cast<UINT>(std::clamp<LONG>(area.bottom, 0, static_cast<LONG>(height)));
        if (left >= right || top >= bottom) continue;
        const UINT64 span = UINT64{right - left} * texel_size;
        for (UINT depth = 0; depth < std::max<UINT>(layout.Footprint.Depth, 1); ++depth) {
            auto row_at = [&](UINT y) {
                return layout.Offset + (UINT64{depth} * height + y) * pitch + UINT64{left} * texel_size;
            };
            const UINT64 last = row_at(bottom - 1);
            if (last < size && span <= size - last) {
                if (span == pitch) {
                    fill_texels(bytes + row_at(top), UINT64{bottom - top} * pitch, texel);
                } else {
                    for (UINT y = top; y < bottom; ++y) fill_texels(bytes + row_at(y), span, texel);
                }
                continue;
            }
            for (UINT y = top; y < bottom; ++y) {
                const UINT64 at = row_at(y);
                if (at < size && span <= size - at) {
                    fill_texels(bytes + at, span, texel);
                    continue;
                }
                // The row that leaves the resource: whole texels up to its end.
                if (at < size) fill_texels(bytes + at, (size - at) / texel_size * texel_size, texel);
                return;
            }
        }
    }
}

UINT rtv_subresource(const descriptor_record& view, const D3D12_RESOURCE_DESC& desc) {
    if (!view.has_desc) return 0;
    const UINT mips = std::max<UINT>(desc.MipLevels, 1);
    switch (view.rtv.ViewDimension) {
        case D3D12_RTV_DIMENSION_TEXTURE2D: return view.rtv.Texture2D.MipSlice;
        case D3D12_RTV_DIMENSION_TEXTURE2DARRAY:
            return view.rtv.Texture2DArray.MipSlice + view.rtv.Texture2DArray.FirstArraySlice * mips;
        default: return 0;
    }
}


// Where one side of a texture copy lives: a resource's bytes laid out by
// one footprint.
struct copy_region {
    standin_resource* resource;
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT layout;
};

std::optional<copy_region> region_of(const D3D12_TEXTURE_COPY_LOCATION& location) {
    auto* resource = as_standin(location.pResource);
    if (!resource) return std::nullopt;
    if (location.Type == D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT) return copy_region{resource, location.PlacedFootprint};
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT layout{};
    if (!subresource_footprint(resource->GetDesc(), location.SubresourceIndex, &layout, nullptr, nullptr))
        return std::nullopt;
    return copy_region{resource, layout};
}

// Copies a box of texels (whole blocks for block formats) between two
// footprints; anything reaching past either side's bytes is not copied.
void copy_texels(const copy_region& to, UINT x, UINT y, UINT z, const copy_region& from,
                 const std::optional<D3D12_BOX>& box) {
    const D3D12_SUBRESOURCE_FOOTPRINT& source = from.layout.Footprint;
    const format_layout block = layout_of(source.Format);
    if (block.block_bytes == 0 || block.texels_per_byte != 1 || !to.resource->bytes() || !from.resource->bytes())
        return;
    const D3D12_BOX area = box ? *box : D3D12_BOX{0, 0, 0, source.Width, source.Height, std::max<UINT>(source.Depth, 1)};
    if (area.right <= area.left || area.bottom <= area.top || area.back <= area.front) return;
    const UINT64 row_bytes = UINT64{(area.right - area.left + block.block_width - 1) / block.block_width} *
                             block.block_bytes;
    const UINT rows = (area.bottom - area.top + block.block_height - 1) / block.block_height;
    const UINT64 source_slice = UINT64{source.RowPitch} * ((source.Height + block.block_height - 1) / block.block_height);
    const D3D12_SUBRESOURCE_FOOTPRINT& target = to.layout.Footprint;
    const UINT64 target_slice = UINT64{target.RowPitch} * ((target.Height + block.block_height - 1) / block.block_height);
    for (UINT slice = 0; slice < area.back - area.front; ++slice)
        for (UINT row = 0; row < rows; ++row) {
            const UINT64 read = from.layout.Offset + (area.front + slice) * source_slice +
                                UINT64{area.top / block.block_height + row} * source.RowPitch +
                                UINT64{area.left / block.block_width} * block.block_bytes;
            const UINT64 write = to.layout.Offset + (z + slice) * target_slice +
                                 UINT64{y / block.block_height + row} * target.RowPitch +
                                 UINT64{x / block.block_width} * block.block_bytes;
            if (read + row_bytes > from.resource->size() || write + row_bytes > to.resource->size()) return;
            std::memmove(to.resource->bytes() + write, from.resource->bytes() + read, row_bytes);
        }
}

// The bytes one element of a typed buffer view holds after an unsigned
// clear: each component takes its value cut to the component's width.
// Empty for a format such clears do not write here.
std::vector<std::byte> uint_clear_element(DXGI_FORMAT format, const UINT values[4]) {
    UINT components = 0;
    UINT width = 0;
    switch (format) {
        case DXGI_FORMAT_R32G32B32A32_TYPELESS:
        case DXGI_FORMAT_R32G32B32A32_UINT:
        case DXGI_FORMAT_R32G32B32A32_SINT: components = 4, width = 4; break;
        case DXGI_FORMAT_R32G32B32_TYPELESS:
        case DXGI_FORMAT_R32G32B32_UINT:
        case DXGI_FORMAT_R32G32B32_SINT: components = 3, width = 4; break;
        case DXGI_FORMAT_R32G32_TYPELESS:
        case DXGI_FORMAT_R32G32_UINT:
        case DXGI_FORMAT_R32G32_SINT: components = 2, width = 4; break;
        case DXGI_FORMAT_R32_TYPELESS:
        case DXGI_FORMAT_R32_UINT:
        case DXGI_FORMAT_R32_SINT: components = 1, width = 4; break;
        case DXGI_FORMAT_R16G16B16A16_TYPELESS:
        case DXGI_FORMAT_R16G16B16A16_UINT:
        case DXGI_FORMAT_R16G16B16A16_SINT: components = 4, width = 2; break;
        case DXGI_FORMAT_R16G16_TYPELESS:
        case DXGI_FORMAT_R16G16_UINT:
        case DXGI_FORMAT_R16G16_SINT: components = 2, width = 2; break;
        case DXGI_FORMAT_R16_TYPELESS:
        case DXGI_FORMAT_R16_UINT:
        case DXGI_FORMAT_R16_SINT: components = 1, width = 2; break;
        case DXGI_FORMAT_R8G8B8A8_TYPELESS:
        case DXGI_FORMAT_R8G8B8A8_UINT:
        case DXGI_FORMAT_R8G8B8A8_SINT: components = 4, width = 1; break;
        case DXGI_FORMAT_R8G8_TYPELESS:
        case DXGI_FORMAT_R8G8_UINT:
        case DXGI_FORMAT_R8G8_SINT: components = 2, width = 1; break;
        case DXGI_FORMAT_R8_TYPELESS:
        case DXGI_FORMAT_R8_UINT:
        case DXGI_FORMAT_R8_SINT: components = 1, width = 1; break;
        default: return {};
    }
    std::vector<std::byte> element(std::size_t{components} * width);
    for (UINT c = 0; c < components; ++c) std::memcpy(element.data() + c * width, &values[c], width);  // little-endian
    return element;
}

// The bytes of one indirect argument of the signature.
UINT64 argument_bytes(const D3D12_INDIRECT_ARGUMENT_DESC& argument) {
    switch (argument.Type) {
        case D3D12_INDIRECT_ARGUMENT_TYPE_DRAW: return 16;
        case D3D12_INDIRECT_ARGUMENT_TYPE_DRAW_INDEXED: return 20;
        case D3D12_INDIRECT_ARGUMENT_TYPE_DISPATCH: return 12;
        case D3D12_INDIRECT_ARGUMENT_TYPE_VERTEX_BUFFER_VIEW:
        case D3D12_INDIRECT_ARGUMENT_TYPE_INDEX_BUFFER_VIEW: return 16;
        case D3D12_INDIRECT_ARGUMENT_TYPE_CONSTANT: return UINT64{argument.Constant.Num32BitValuesToSet} * 4;
        case D3D12_INDIRECT_ARGUMENT_TYPE_CONSTANT_BUFFER_VIEW:
        case D3D12_INDIRECT_ARGUMENT_TYPE_SHADER_RESOURCE_VIEW:
        case D3D12_INDIRECT_ARGUMENT_TYPE_UNORDERED_ACCESS_VIEW: return 8;
        case D3D12_INDIRECT_ARGUMENT_TYPE_DISPATCH_RAYS: return 104;
    }
    return 0;
}

// The subresource one side of a texture copy touches: a footprint
// side is a buffer's only subresource.
UINT copy_subresource(const D3D12_TEXTURE_COPY_LOCATION& location) {
    return location.Type == D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT ? 0 : location.SubresourceIndex;
}

}  // namespace

counters& command_counters() {
    static counters c;
    return c;
}

void count_invalid_submission() { ++command_counters().invalid_submissions; }
std::uint64_t invalid_indirect_arguments() { return command_counters().invalid_indirect.load(); }
void count_executed_list() { ++command_counters().executed_lists; }
void count_allocator_reset_in_use() { ++command_counters().allocator_resets_in_use; }

command_statistics statistics() {
    auto& c = command_counters();
    return {c.invalid_submissions.load(), c.allocator_resets_in_use.load(), c.invalid_draws.load(),
            c.draws.load(),               c.dispatches.load(),              c.executed_lists.load()};
}

std::string pointer_text(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return pointer ? text : "null";
}

std::byte* resource_bytes(ID3D12Resource* resource) {
    auto* standin = as_standin(resource);
    return standin ? standin->bytes() : nullptr;
}

UINT64 resource_byte_size(ID3D12Resource* resource) {
    auto* standin = as_standin(resource);
    return standin ? standin->size() : 0;
}

HRESULT standin_command_allocator::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12CommandAllocator, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object>(this, riid, object);
}

HRESULT standin_command_allocator::Reset() {
    if (auto f = platform::take_fault("ID3D12CommandAllocator::Reset")) return static_cast<HRESULT>(*f);
    trace_call("ID3D12CommandAllocator::Reset(" + object_name(this) + ")");
    if (queued.load() > 0) {
        count_allocator_reset_in_use();
        return E_FAIL;
    }
    return recording.load() ? E_FAIL : S_OK;
}

standin_command_list::standin_command_list(UINT node_mask, D3D12_COMMAND_LIST_TYPE type,
                                           standin_command_allocator* allocator, ID3D12PipelineState* initial_state)
    : node_mask_(node_mask == 0 ? 1 : node_mask), type_(type) {
    start(allocator, initial_state);
}

standin_command_list::~standin_command_list() {
    if (allocator_) {
        allocator_->recording = false;
        allocator_->Release();
    }
}

HRESULT standin_command_list::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12GraphicsCommandList6, ID3D12GraphicsCommandList5, ID3D12GraphicsCommandList4,
                      ID3D12GraphicsCommandList3, ID3D12GraphicsCommandList2,
                      ID3D12GraphicsCommandList1, ID3D12GraphicsCommandList, ID3D12CommandList, ID3D12DeviceChild,
                      ID3D12Object>(this, riid, object);
}

void standin_command_list::start(standin_command_allocator* allocator, ID3D12PipelineState* initial_state) {
    allocator->AddRef();
    if (allocator_) allocator_->Release();
    allocator_ = allocator;
    allocator_->recording = true;
    open_ = true;
    commands_ = std::make_shared<std::vector<recorded_command>>();
    clear_bound_state(initial_state);
}

void standin_command_list::clear_bound_state(ID3D12PipelineState* initial_state) {
    pipeline_state_ = initial_state;
    graphics_root_ = nullptr;
    compute_root_ = nullptr;
    topology_ = 0;
    index_buffer_ = false;
    vertex_buffers_ = 0;
    state_object_ = nullptr;
}

void standin_command_list::record(std::string call, recorded_command command) {
    trace_call(std::move(call));
    if (command) commands_->push_back(std::move(command));
}

bool record_external_command(ID3D12GraphicsCommandList* list, std::string call, std::function<void()> work) {
    auto* standin = dynamic_cast<standin_command_list*>(list);
    if (!standin || !standin->open()) return false;
    standin->record(std::move(call), std::move(work));
    return true;
}

HRESULT standin_command_list::Close() {
    if (auto f = platform::take_fault("ID3D12GraphicsCommandList::Close")) return static_cast<HRESULT>(*f);
    if (!open_) return E_FAIL;
    trace_call(list_call("Close"));
    open_ = false;
    if (allocator_) allocator_->recording = false;
    return S_OK;
}

HRESULT standin_command_list::Reset(ID3D12CommandAllocator* allocator, ID3D12PipelineState* initial_state) {
    if (auto f = platform::take_fault("ID3D12GraphicsCommandList::Reset")) return static_cast<HRESULT>(*f);
    auto* standin = dynamic_cast<standin_command_allocator*>(allocator);
    if (!standin || standin->type() != type_) return E_INVALIDARG;
    // A list resets only after Close, and an allocator takes one recording
    // list at a time.
    if (open_ || standin->recording.load()) return E_FAIL;
    trace_call(list_call("Reset", pointer_text(allocator) + ", " + pointer_text(initial_state)));
    start(standin, initial_state);
    return S_OK;
}

std::string standin_command_list::draw_fault(bool indexed) const {
    if (!pipeline_state_) return "no pipeline state";
    if (!graphics_root_) return "no graphics root signature";
    if (topology_ == 0) return "no primitive topology";
    if (indexed && !index_buffer_) return "no index buffer";
    const std::uint32_t missing = vertex_slots_read_by(pipeline_state_) & ~vertex_buffers_;
    for (std::uint32_t slot = 0; slot < 32; ++slot)
        if (missing & (1u << slot)) return "no vertex buffer in slot " + std::to_string(slot);
    return {};
}

std::string standin_command_list::dispatch_fault() const {
    if (!pipeline_state_) return "no pipeline state";
    if (!compute_root_) return "no compute root signature";
    return {};
}

void standin_command_list::DrawInstanced(UINT vertex_count, UINT instance_count, UINT start_vertex,
                                         UINT start_instance) {
    const std::string fault = draw_fault(false);
    ++command_counters().draws;
    if (!fault.empty()) ++command_counters().invalid_draws;
    record(list_call("DrawInstanced", std::to_string(vertex_count) + ", " + std::to_string(instance_count) + ", " +
                                          std::to_string(start_vertex) + ", " + std::to_string(start_instance)) +
           (fault.empty() ? "" : " invalid: " + fault));
}

void standin_command_list::DrawIndexedInstanced(UINT index_count, UINT instance_count, UINT start_index,
                                                INT base_vertex, UINT start_instance) {
    const std::string fault = draw_fault(true);
    ++command_counters().draws;
    if (!fault.empty()) ++command_counters().invalid_draws;
    record(list_call("DrawIndexedInstanced", std::to_string(index_count) + ", " + std::to_string(instance_count) +
                                                 ", " + std::to_string(start_index) + ", " +
                                                 std::to_string(base_vertex) + ", " + std::to_string(start_instance)) +
           (fault.empty() ? "" : " invalid: " + fault));
}

void standin_command_list::Dispatch(UINT x, UINT y, UINT z) {
    const std::string fault = dispatch_fault();
    ++command_counters().dispatches;
    if (!fault.empty()) ++command_counters().invalid_draws;
    record(list_call("Dispatch", std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z)) +
           (fault.empty() ? "" : " invalid: " + fault));
}

void standin_command_list::CopyBufferRegion(ID3D12Resource* destination, UINT64 destination_offset,
                                            ID3D12Resource* source, UINT64 source_offset, UINT64 byte_count) {
    auto* to = as_standin(destination);
    auto* from = as_standin(source);
    record(list_call("CopyBufferRegion", pointer_text(destination) + ", " + std::to_string(destination_offset) + ", " +
                                             pointer_text(source) + ", " + std::to_string(source_offset) + ", " +
                                             std::to_string(byte_count)),
           [=] {
               track_access(to, 0, D3D12_RESOURCE_STATE_COPY_DEST);
               track_access(from, 0, D3D12_RESOURCE_STATE_COPY_SOURCE);
               // A copy outside either buffer would fault the GPU; it copies
               // nothing here.
               if (!to || !from || !to->bytes() || !from->bytes()) return;
               if (destination_offset > to->size() || byte_count > to->size() - destination_offset) return;
               if (source_offset > from->size() || byte_count > from->size() - source_offset) return;
               std::memmove(to->bytes() + destination_offset, from->bytes() + source_offset, byte_count);
           });
}

// A placed-footprint location as the trace shows it: offset, format,
// width x height x depth and row pitch; nothing for a subresource index.
static std::string footprint_text(const D3D12_TEXTURE_COPY_LOCATION* location) {
    if (!location || location->Type != D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT) return {};
    const auto& f = location->PlacedFootprint;
    return " footprint(" + std::to_string(f.Offset) + ", " + std::to_string(f.Footprint.Format) + ", " +
           std::to_string(f.Footprint.Width) + "x" + std::to_string(f.Footprint.Height) + "x" +
           std::to_string(f.Footprint.Depth) + ", pitch " + std::to_string(f.Footprint.RowPitch) + ")";
}

void standin_command_list::CopyTextureRegion(const D3D12_TEXTURE_COPY_LOCATION* destination, UINT x, UINT y, UINT z,
                                             const D3D12_TEXTURE_COPY_LOCATION* source, const D3D12_BOX* box) {
    std::optional<copy_region> to;
    std::optional<copy_region> from;
    if (destination) to = region_of(*destination);
    if (source) from = region_of(*source);
    std::optional<D3D12_BOX> area;
    if (box) area = *box;
    const UINT to_subresource = destination ? copy_subresource(*destination) : 0;
    const UINT from_subresource = source ? copy_subresource(*source) : 0;
    record(list_call("CopyTextureRegion",
                     pointer_text(destination ? destination->pResource : nullptr) + ", " + std::to_string(x) + ", " +
                         std::to_string(y) + ", " + std::to_string(z) + ", " +
                         pointer_text(source ? source->pResource : nullptr) + footprint_text(source) +
                         (box ? ", box" : ", no box")) +
               (to && from ? "" : " invalid: location"),
           [=] {
               if (to) track_access(to->resource, to_subresource, D3D12_RESOURCE_STATE_COPY_DEST);
               if (from) track_access(from->resource, from_subresource, D3D12_RESOURCE_STATE_COPY_SOURCE);
               if (to && from) copy_texels(*to, x, y, z, *from, area);
           });
}

void standin_command_list::CopyResource(ID3D12Resource* destination, ID3D12Resource* source) {
    auto* to = as_standin(destination);
    auto* from = as_standin(source);
    record(list_call("CopyResource", pointer_text(destination) + ", " + pointer_text(source)), [=] {
        track_access(to, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, D3D12_RESOURCE_STATE_COPY_DEST);
        track_access(from, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, D3D12_RESOURCE_STATE_COPY_SOURCE);
        if (!to || !from || !to->bytes() || !from->bytes() || to == from) return;
        std::memcpy(to->bytes(), from->bytes(), std::min(to->size(), from->size()));
    });
}

void standin_command_list::ResolveSubresource(ID3D12Resource* destination, UINT destination_subresource,
                                              ID3D12Resource* source, UINT source_subresource, DXGI_FORMAT format) {
    record(list_call("ResolveSubresource", pointer_text(destination) + ", " +
                                               std::to_string(destination_subresource) + ", " + pointer_text(source) +
                                               ", " + std::to_string(source_subresource) + ", " +
                                               std::to_string(format)));
}

void standin_command_list::IASetPrimitiveTopology(D3D12_PRIMITIVE_TOPOLOGY topology) {
    topology_ = topology;
    record(list_call("IASetPrimitiveTopology", std::to_string(topology)));
}

void standin_command_list::RSSetViewports(UINT count, const D3D12_VIEWPORT* viewports) {
    std::string arguments = std::to_string(count);
    for (UINT i = 0; i < count && viewports; ++i) {
        char text[96];
        std::snprintf(text, sizeof text, ", {%g, %g, %g, %g}", viewports[i].TopLeftX, viewports[i].TopLeftY,
                      viewports[i].Width, viewports[i].Height);
        arguments += text;
    }
    record(list_call("RSSetViewports", arguments));
}

void standin_command_list::RSSetScissorRects(UINT count, const D3D12_RECT* rectangles) {
    std::string arguments = std::to_string(count);
    for (UINT i = 0; i < count && rectangles; ++i)
        arguments += ", {" + std::to_string(rectangles[i].left) + ", " + std::to_string(rectangles[i].top) + ", " +
                     std::to_string(rectangles[i].right) + ", " + std::to_string(rectangles[i].bottom) + "}";
    record(list_call("RSSetScissorRects", arguments));
}

void standin_command_list::OMSetBlendFactor(const FLOAT factor[4]) {
    char text[96];
    std::snprintf(text, sizeof text, "%g, %g, %g, %g", factor[0], factor[1], factor[2], factor[3]);
    record(list_call("OMSetBlendFactor", text));
}

void standin_command_list::OMSetStencilRef(UINT reference) {
    record(list_call("OMSetStencilRef", std::to_string(reference)));
}

void standin_command_list::SetPipelineState(ID3D12PipelineState* state) {
    pipeline_state_ = state;
    record(list_call("SetPipelineState", pointer_text(state)));
}

void standin_command_list::ResourceBarrier(UINT count, const D3D12_RESOURCE_BARRIER* barriers) {
    // The text of every barrier only when someone reads the trace.
    std::string arguments = std::to_string(count);
    const bool traced = tracing();
    for (UINT i = 0; i < count && barriers && traced; ++i) {
        const auto& b = barriers[i];
        switch (b.Type) {
            case D3D12_RESOURCE_BARRIER_TYPE_TRANSITION:
                arguments += ", transition " + pointer_text(b.Transition.pResource) + " " +
                             std::to_string(b.Transition.Subresource) + " " + std::to_string(b.Transition.StateBefore) +
                             "->" + std::to_string(b.Transition.StateAfter);
                break;
            case D3D12_RESOURCE_BARRIER_TYPE_ALIASING:
                arguments += ", aliasing " + pointer_text(b.Aliasing.pResourceBefore) + " " +
                             pointer_text(b.Aliasing.pResourceAfter);
                break;
            default: arguments += ", uav " + pointer_text(b.UAV.pResource); break;
        }
    }
    std::vector<D3D12_RESOURCE_BARRIER> copied(barriers, barriers + (barriers ? count : 0));
    record(list_call("ResourceBarrier", arguments), [copied] {
        for (const auto& b : copied) track_barrier(b);
    });
}

void standin_command_list::ExecuteBundle(ID3D12GraphicsCommandList* bundle) {
    auto* standin = dynamic_cast<standin_command_list*>(bundle);
    auto commands = standin ? standin->commands() : nullptr;
    record(list_call("ExecuteBundle", pointer_text(bundle)), [commands] {
        if (commands)
            for (const auto& c : *commands) c();
    });
}

void standin_command_list::SetDescriptorHeaps(UINT count, ID3D12DescriptorHeap* const* heaps) {
    std::string arguments = std::to_string(count);
    for (UINT i = 0; i < count && heaps; ++i) arguments += ", " + pointer_text(heaps[i]);
    record(list_call("SetDescriptorHeaps", arguments));
}

void standin_command_list::SetComputeRootSignature(ID3D12RootSignature* signature) {
    compute_root_ = signature;
    record(list_call("SetComputeRootSignature", pointer_text(signature)));
}

void standin_command_list::SetGraphicsRootSignature(ID3D12RootSignature* signature) {
    graphics_root_ = signature;
    record(list_call("SetGraphicsRootSignature", pointer_text(signature)));
}

void standin_command_list::SetComputeRootDescriptorTable(UINT index, D3D12_GPU_DESCRIPTOR_HANDLE base) {
    record(list_call("SetComputeRootDescriptorTable", std::to_string(index) + ", " + address_text(base.ptr)));
}

void standin_command_list::SetGraphicsRootDescriptorTable(UINT index, D3D12_GPU_DESCRIPTOR_HANDLE base) {
    record(list_call("SetGraphicsRootDescriptorTable", std::to_string(index) + ", " + address_text(base.ptr)));
}

void standin_command_list::SetComputeRoot32BitConstants(UINT index, UINT count, const void* values, UINT offset) {
    record(list_call("SetComputeRoot32BitConstants", constants_text(index, count, values, offset)));
}

void standin_command_list::SetGraphicsRoot32BitConstants(UINT index, UINT count, const void* values, UINT offset) {
    record(list_call("SetGraphicsRoot32BitConstants", constants_text(index, count, values, offset)));
}

void standin_command_list::SetComputeRootConstantBufferView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) {
    record(list_call("SetComputeRootConstantBufferView", std::to_string(index) + ", " + address_text(address)));
}

void standin_command_list::SetGraphicsRootConstantBufferView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) {
    record(list_call("SetGraphicsRootConstantBufferView", std::to_string(index) + ", " + address_text(address)));
}

void standin_command_list::SetComputeRootShaderResourceView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) {
    record(list_call("SetComputeRootShaderResourceView", std::to_string(index) + ", " + address_text(address)));
}

void standin_command_list::SetGraphicsRootShaderResourceView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) {
    record(list_call("SetGraphicsRootShaderResourceView", std::to_string(index) + ", " + address_text(address)));
}

void standin_command_list::SetComputeRootUnorderedAccessView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) {
    record(list_call("SetComputeRootUnorderedAccessView", std::to_string(index) + ", " + address_text(address)));
}

void standin_command_list::SetGraphicsRootUnorderedAccessView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) {
    record(list_call("SetGraphicsRootUnorderedAccessView", std::to_string(index) + ", " + address_text(address)));
}

void standin_command_list::IASetIndexBuffer(const D3D12_INDEX_BUFFER_VIEW* view) {
    index_buffer_ = view != nullptr;
    record(list_call("IASetIndexBuffer", view ? address_text(view->BufferLocation) + ", " +
                                                    std::to_string(view->SizeInBytes) + ", " +
                                                    std::to_string(view->Format)
                                              : "null"));
}

void standin_command_list::IASetVertexBuffers(UINT start_slot, UINT count, const D3D12_VERTEX_BUFFER_VIEW* views) {
    std::string arguments = std::to_string(start_slot) + ", " + std::to_string(count);
    for (UINT i = 0; i < count && views; ++i)
        arguments += ", {" + address_text(views[i].BufferLocation) + ", " + std::to_string(views[i].SizeInBytes) +
                     ", " + std::to_string(views[i].StrideInBytes) + "}";
    // A slot without a view, or with a null one, is unbound.
    for (UINT i = 0; i < count && start_slot + i < 32; ++i) {
        const std::uint32_t bit = 1u << (start_slot + i);
        if (views && views[i].BufferLocation != 0) vertex_buffers_ |= bit;
        else vertex_buffers_ &= ~bit;
    }
    record(list_call("IASetVertexBuffers", arguments));
}

void standin_command_list::SOSetTargets(UINT start_slot, UINT count, const D3D12_STREAM_OUTPUT_BUFFER_VIEW* views) {
    std::string arguments = std::to_string(start_slot) + ", " + std::to_string(count);
    for (UINT i = 0; i < count && views; ++i)
        arguments += ", {" + address_text(views[i].BufferLocation) + ", " + std::to_string(views[i].SizeInBytes) +
                     ", " + address_text(views[i].BufferFilledSizeLocation) + "}";
    record(list_call("SOSetTargets", arguments));
}

void standin_command_list::OMSetRenderTargets(UINT count, const D3D12_CPU_DESCRIPTOR_HANDLE* targets,
                                              BOOL single_range, const D3D12_CPU_DESCRIPTOR_HANDLE* depth_stencil) {
    record(list_call("OMSetRenderTargets",
                     std::to_string(count) + ", " + (targets ? address_text(targets->ptr) : "null") + ", " +
                         (single_range ? "TRUE" : "FALSE") + ", " +
                         (depth_stencil ? address_text(depth_stencil->ptr) : "null")));
}

void standin_command_list::ClearDepthStencilView(D3D12_CPU_DESCRIPTOR_HANDLE view, D3D12_CLEAR_FLAGS flags,
                                                 FLOAT depth, UINT8 stencil, UINT rect_count, const D3D12_RECT*) {
    char text[64];
    std::snprintf(text, sizeof text, ", %u, %g, %u, %u", static_cast<unsigned>(flags), depth,
                  static_cast<unsigned>(stencil), rect_count);
    record(list_call("ClearDepthStencilView", address_text(view.ptr) + text));
}

void standin_command_list::ClearRenderTargetView(D3D12_CPU_DESCRIPTOR_HANDLE view, const FLOAT colour[4],
                                                 UINT rect_count, const D3D12_RECT* rects) {
    char text[96];
    std::snprintf(text, sizeof text, ", {%g, %g, %g, %g}, %u", colour[0], colour[1], colour[2], colour[3], rect_count);
    // The view is read when the call is recorded, as the platform copies
    // CPU descriptors at once.
    const std::optional<descriptor_record> target = descriptor_at(view);
    standin_resource* resource = nullptr;
    std::vector<std::byte> texel;
    UINT subresource = 0;
    if (target && target->kind == descriptor_record::render_target) {
        resource = as_standin(target->resource);
        if (resource) {
            const D3D12_RESOURCE_DESC desc = resource->GetDesc();
            const DXGI_FORMAT format =
                target->has_desc && target->rtv.Format != DXGI_FORMAT_UNKNOWN ? target->rtv.Format : desc.Format;
            texel = encode_texel(format, colour);
            subresource = rtv_subresource(*target, desc);
        }
    }
    std::vector<D3D12_RECT> areas(rects, rects + (rects ? rect_count : 0));
    record(list_call("ClearRenderTargetView", address_text(view.ptr) + text) + (resource ? "" : " invalid: no view"),
           [=] {
               if (resource) fill_subresource(resource, subresource, texel, static_cast<UINT>(areas.size()), areas.data());
           });
}

void standin_command_list::ClearUnorderedAccessViewUint(D3D12_GPU_DESCRIPTOR_HANDLE visible,
                                                        D3D12_CPU_DESCRIPTOR_HANDLE cpu, ID3D12Resource* resource,
                                                        const UINT values[4], UINT rect_count,
                                                        const D3D12_RECT* rects) {
    // The view is read when the call is recorded, as the platform reads the
    // CPU descriptor at once. Typed and raw buffer views are written when
    // the list runs (a rectangle of a buffer view spans elements [left,
    // right) of the view); other views are only traced.
    const std::optional<descriptor_record> view = descriptor_at(cpu);
    auto* target = as_standin(resource);
    std::vector<std::byte> element;
    UINT64 first = 0;
    UINT64 count = 0;
    if (target && view && view->kind == descriptor_record::unordered_access && view->has_desc &&
        view->uav.ViewDimension == D3D12_UAV_DIMENSION_BUFFER && view->resource == resource) {
        const bool raw = (view->uav.Buffer.Flags & D3D12_BUFFER_UAV_FLAG_RAW) != 0;
        element = raw ? uint_clear_element(DXGI_FORMAT_R32_UINT, values) : uint_clear_element(view->uav.Format, values);
        first = view->uav.Buffer.FirstElement;
        count = view->uav.Buffer.NumElements;
    }
    // Element ranges of the view to clear: all of it without rectangles.
    std::vector<std::pair<UINT64, UINT64>> ranges;
    std::string rect_text;
    if (rect_count == 0 || !rects) ranges.emplace_back(0, count);
    for (UINT i = 0; rects && i < rect_count; ++i) {
        rect_text += ", {" + std::to_string(rects[i].left) + ", " + std::to_string(rects[i].top) + ", " +
                     std::to_string(rects[i].right) + ", " + std::to_string(rects[i].bottom) + "}";
        const UINT64 begin = static_cast<UINT64>(std::max<LONG>(rects[i].left, 0));
        const UINT64 end = std::min<UINT64>(static_cast<UINT64>(std::max<LONG>(rects[i].right, 0)), count);
        if (begin < end) ranges.emplace_back(begin, end - begin);
    }
    record(list_call("ClearUnorderedAccessViewUint",
                     address_text(visible.ptr) + ", " + address_text(cpu.ptr) + ", " + pointer_text(resource) + ", {" +
                         std::to_string(values[0]) + ", " + std::to_string(values[1]) + ", " +
                         std::to_string(values[2]) + ", " + std::to_string(values[3]) + "}, " +
                         std::to_string(rect_count) + rect_text),
           [=] {
               if (element.empty() || !target->bytes()) return;
               const UINT64 size = element.size();
               if (first > target->size() / size || count > target->size() / size - first) return;
               for (const auto& [offset, length] : ranges) {
                   std::byte* at = target->bytes() + (first + offset) * size;
                   for (UINT64 i = 0; i < length; ++i, at += size) std::memcpy(at, element.data(), size);
               }
           });
}

void standin_command_list::ClearUnorderedAccessViewFloat(D3D12_GPU_DESCRIPTOR_HANDLE visible,
                                                         D3D12_CPU_DESCRIPTOR_HANDLE cpu, ID3D12Resource* resource,
                                                         const FLOAT values[4], UINT rect_count, const D3D12_RECT*) {
    char text[96];
    std::snprintf(text, sizeof text, ", {%g, %g, %g, %g}, %u", values[0], values[1], values[2], values[3], rect_count);
    record(list_call("ClearUnorderedAccessViewFloat",
                     address_text(visible.ptr) + ", " + address_text(cpu.ptr) + ", " + pointer_text(resource) + text));
}

void standin_command_list::DiscardResource(ID3D12Resource* resource, const void* region) {
    record(list_call("DiscardResource", pointer_text(resource) + (region ? ", region" : ", null")));
}

void standin_command_list::BeginQuery(ID3D12QueryHeap* heap, D3D12_QUERY_TYPE type, UINT index) {
    record(list_call("BeginQuery", pointer_text(heap) + ", " + std::to_string(type) + ", " + std::to_string(index)));
}

void standin_command_list::EndQuery(ID3D12QueryHeap* heap, D3D12_QUERY_TYPE type, UINT index) {
    auto* standin = dynamic_cast<standin_query_heap*>(heap);
    record(list_call("EndQuery", pointer_text(heap) + ", " + std::to_string(type) + ", " + std::to_string(index)),
           [=] {
               if (!standin || index >= standin->values().size()) return;
               // Timestamps count nanoseconds of the monotonic clock; other
               // queries count nothing, as nothing is rasterised.
               LARGE_INTEGER now{};
               QueryPerformanceCounter(&now);
               const UINT64 frequency = platform::machine().d3d12_timestamp_frequency;
               const UINT64 ticks =
                   frequency == standin_timestamp_frequency
                       ? static_cast<UINT64>(now.QuadPart)
                       : static_cast<UINT64>(static_cast<unsigned __int128>(now.QuadPart) * frequency /
                                             standin_timestamp_frequency);
               standin->values()[index] = type == D3D12_QUERY_TYPE_TIMESTAMP ? ticks : 0;
           });
}

void standin_command_list::ResolveQueryData(ID3D12QueryHeap* heap, D3D12_QUERY_TYPE type, UINT start_index,
                                            UINT count, ID3D12Resource* destination, UINT64 destination_offset) {
    auto* standin = dynamic_cast<standin_query_heap*>(heap);
    auto* to = as_standin(destination);
    record(list_call("ResolveQueryData", pointer_text(heap) + ", " + std::to_string(type) + ", " +
                                             std::to_string(start_index) + ", " + std::to_string(count) + ", " +
                                             pointer_text(destination) + ", " + std::to_string(destination_offset)),
           [=] {
               if (!standin || !to || !to->bytes()) return;
               if (UINT64{start_index} + count > standin->values().size()) return;
               if (destination_offset > to->size() || UINT64{count} * 8 > to->size() - destination_offset) return;
               std::memcpy(to->bytes() + destination_offset, standin->values().data() + start_index,
                           UINT64{count} * 8);
           });
}

namespace {

// "<colour>, <text>" of a PIX event blob; empty for other metadata.
std::string event_text(UINT metadata, const void* data, UINT size) {
    if (metadata != PIX_EVENT_BLOB_METADATA || !data || size < 8) return {};
    std::uint64_t colour;
    std::memcpy(&colour, data, sizeof colour);
    const char* text = static_cast<const char*>(data) + 8;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%08llx", static_cast<unsigned long long>(colour));
    return std::string(digits) + ", " + std::string(text, strnlen(text, size - 8));
}

}  // namespace

void standin_command_list::SetMarker(UINT metadata, const void* data, UINT size) {
    record(list_call("SetMarker", event_text(metadata, data, size)));
}
void standin_command_list::BeginEvent(UINT metadata, const void* data, UINT size) {
    record(list_call("BeginEvent", event_text(metadata, data, size)));
}
void standin_command_list::EndEvent() { record(list_call("EndEvent")); }

void standin_command_list::ExecuteIndirect(ID3D12CommandSignature* signature, UINT max_count,
                                           ID3D12Resource* arguments, UINT64 argument_offset,
                                           ID3D12Resource* count_buffer, UINT64 count_offset) {
    auto* standin_signature = dynamic_cast<standin_command_signature*>(signature);
    auto* argument_buffer = as_standin(arguments);
    auto* counts = as_standin(count_buffer);
    UINT64 stride = 0;
    UINT64 command_bytes = 0;
    if (standin_signature) {
        const D3D12_COMMAND_SIGNATURE_DESC desc = standin_signature->desc();
        stride = desc.ByteStride;
        for (UINT i = 0; i < desc.NumArgumentDescs; ++i) command_bytes += argument_bytes(desc.pArgumentDescs[i]);
    }
    // The arguments of max_count commands must lie in the buffer, and so
    // must the count word when there is one.
    std::string fault;
    if (!standin_signature) fault = "no command signature";
    else if (!argument_buffer) fault = "no argument buffer";
    else if (max_count > 0 && (argument_offset % 4 != 0 || argument_offset > argument_buffer->size() ||
                               stride * (max_count - 1) + command_bytes > argument_buffer->size() - argument_offset))
        fault = "arguments outside the buffer";
    else if (count_buffer && (!counts || count_offset % 4 != 0 || count_offset > counts->size() ||
                              counts->size() - count_offset < 4))
        fault = "count outside the buffer";
    if (!fault.empty()) ++command_counters().invalid_indirect;
    record(list_call("ExecuteIndirect", pointer_text(signature) + ", " + std::to_string(max_count) + ", " +
                                            pointer_text(arguments) + ", " + std::to_string(argument_offset) + ", " +
                                            pointer_text(count_buffer) + ", " + std::to_string(count_offset)) +
               (fault.empty() ? "" : " invalid: " + fault),
           [=] {
               if (!fault.empty()) return;
               const bool in_state = track_access(argument_buffer, 0, D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT) &&
                                     (!counts || track_access(counts, 0, D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT));
               if (!in_state) {
                   ++command_counters().invalid_indirect;
                   trace_call(list_call("ExecuteIndirect", pointer_text(argument_buffer)) +
                              " invalid: argument buffer not in the indirect-argument state");
                   return;
               }
               UINT64 commands = max_count;
               if (counts && counts->bytes()) {
                   UINT count = 0;
                   std::memcpy(&count, counts->bytes() + count_offset, 4);
                   commands = std::min<UINT64>(commands, count);
               }
               std::string words;
               if (argument_buffer->bytes())
                   for (UINT64 c = 0; c < commands; ++c)
                       for (UINT64 at = 0; at < command_bytes; at += 4) {
                           UINT word = 0;
                           std::memcpy(&word, argument_buffer->bytes() + argument_offset + c * stride + at, 4);
                           words += (words.empty() ? "" : ", ") + std::to_string(word);
                       }
               trace_call(list_call("ExecuteIndirect", pointer_text(argument_buffer)) + " reads {" + words + "}");
           });
}

void standin_command_list::WriteBufferImmediate(UINT count, const D3D12_WRITEBUFFERIMMEDIATE_PARAMETER* parameters,
                                                const D3D12_WRITEBUFFERIMMEDIATE_MODE* modes) {
    std::vector<D3D12_WRITEBUFFERIMMEDIATE_PARAMETER> writes(parameters, parameters + (parameters ? count : 0));
    std::string arguments = std::to_string(count);
    for (UINT i = 0; i < writes.size(); ++i)
        arguments += ", {" + address_text(writes[i].Dest) + ", " + std::to_string(writes[i].Value) + ", " +
                     std::to_string(modes ? modes[i] : 0) + "}";
    record(list_call("WriteBufferImmediate", arguments), [writes] {
        for (const auto& w : writes) {
            const gpu_address_target target = resolve_gpu_address(w.Dest);
            auto* resource = as_standin(target.resource);
            if (!resource || !resource->bytes() || target.offset + 4 > resource->size()) continue;
            std::memcpy(resource->bytes() + target.offset, &w.Value, 4);
        }
    });
}

}  // namespace platform::d3d12

namespace platform::d3d12 {

void standin_command_list::ClearState(ID3D12PipelineState* state) {
    clear_bound_state(state);
    record(list_call("ClearState", pointer_text(state)));
}

void standin_command_list::ResolveSubresourceRegion(ID3D12Resource* destination, UINT destination_subresource, UINT x,
                                                    UINT y, ID3D12Resource* source, UINT source_subresource,
                                                    D3D12_RECT* source_rect, DXGI_FORMAT format,
                                                    D3D12_RESOLVE_MODE mode) {
    record(list_call("ResolveSubresourceRegion",
                     pointer_text(destination) + ", " + std::to_string(destination_subresource) + ", " +
                         std::to_string(x) + ", " + std::to_string(y) + ", " + pointer_text(source) + ", " +
                         std::to_string(source_subresource) + ", " + pointer_text(source_rect) + ", " +
                         std::to_string(format) + ", " + std::to_string(mode)));
}

void standin_command_list::CopyRaytracingAccelerationStructure(D3D12_GPU_VIRTUAL_ADDRESS destination,
                                                               D3D12_GPU_VIRTUAL_ADDRESS source,
                                                               D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE mode) {
    record(list_call("CopyRaytracingAccelerationStructure",
                     address_text(destination) + ", " + address_text(source) + ", " + std::to_string(mode)));
}

void standin_command_list::RSSetShadingRate(D3D12_SHADING_RATE base_rate,
                                            const D3D12_SHADING_RATE_COMBINER* combiners) {
    std::string arguments = std::to_string(base_rate);
    if (combiners) arguments += ", " + std::to_string(combiners[0]) + ", " + std::to_string(combiners[1]);
    record(list_call("RSSetShadingRate", arguments));
}

void standin_command_list::RSSetShadingRateImage(ID3D12Resource* image) {
    record(list_call("RSSetShadingRateImage", pointer_text(image)));
}

void standin_command_list::DispatchMesh(UINT x, UINT y, UINT z) {
    std::string fault = pipeline_state_ ? (graphics_root_ ? "" : "no graphics root signature") : "no pipeline state";
    ++command_counters().draws;
    if (!fault.empty()) ++command_counters().invalid_draws;
    record(list_call("DispatchMesh", std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z)) +
           (fault.empty() ? "" : " invalid: " + fault));
}

}  // namespace platform::d3d12
