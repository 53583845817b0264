#pragma once
// Fixtures of the texture loading and readback tests: DDS files written by
// hand, a creation function that makes committed or placed textures on a
// stand-in device, reading a texture's bytes back by its footprints, and a
// log listener.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/native_utility.hpp"
#include "engine/zel/dx/texture_creation_function.hpp"
#include "engine/zel/graphics/resource_heap.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx::testing::texture_files {

struct dds_fields {
    std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t depth = 0;
    std::uint32_t mips = 1;
    std::uint32_t pixel_flags = 0x40;
    std::uint32_t four_cc = 0;
    std::uint32_t bits = 32;
    std::uint32_t masks[4] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    std::uint32_t caps2 = 0;
    // DX10 header, written when dx10 is set.
    bool dx10 = false;
    std::uint32_t dxgi_format = 0;
    std::uint32_t dimension = 3;
    std::uint32_t misc = 0;
    std::uint32_t array_size = 1;
};

inline void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + std::size_t(i)] = static_cast<std::uint8_t>(x >> (8 * i));
}

inline std::vector<std::uint8_t> dds_file(const dds_fields& f, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out(f.dx10 ? 148 : 128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    put32(out, 4, 124);
    put32(out, 8, f.flags);
    put32(out, 12, f.height);
    put32(out, 16, f.width);
    put32(out, 24, f.depth);
    put32(out, 28, f.mips);
    put32(out, 76, 32);
    put32(out, 80, f.dx10 ? 0x4 : f.pixel_flags);
    put32(out, 84, f.dx10 ? 0x30315844 : f.four_cc);  // "DX10"
    put32(out, 88, f.bits);
    for (int i = 0; i < 4; ++i) put32(out, 92 + 4 * std::size_t(i), f.masks[i]);
    put32(out, 112, f.caps2);
    if (f.dx10) {
        put32(out, 128, f.dxgi_format);
        put32(out, 132, f.dimension);
        put32(out, 136, f.misc);
        put32(out, 140, f.array_size);
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline std::vector<std::uint8_t> numbered_bytes(std::size_t count, std::uint32_t seed = 1) {
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>((i * 31 + seed * 17 + i / 251) & 0xFF);
    return out;
}

inline std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes textures as the resource factory does: committed on node 0, or
// placed at offset 0 of a heap made for the texture.
class texture_maker {
public:
    explicit texture_maker(dx_device& device) : device_(device) {}
    ~texture_maker() {
        for (native_texture& t : textures_) device_.destroy_texture(t);
    }

    texture_creation_function committed() {
        return [this](const texture_desc& desc, const subresource_data* data) {
            ++calls;
            textures_.push_back(device_.create_texture(0, 1, 1, desc, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE,
                                                       resource_clear_value{}, data));
            return textures_.back();
        };
    }
    texture_creation_function placed() {
        return [this](const texture_desc& desc, const subresource_data* data) {
            ++calls;
            resource_heap_desc heap_desc;
            heap_desc.memory = 1;
            heap_desc.size = device_.texture_allocation_size(desc);
            heap_desc.alignment = 65536;
            heap_desc.flags = D3D12_HEAP_FLAG_DENY_BUFFERS | D3D12_HEAP_FLAG_DENY_RT_DS_TEXTURES;
            heaps_.push_back(std::make_unique<resource_heap>(device_, heap_desc));
            textures_.push_back(device_.create_texture(heaps_.back()->native(), 0, desc,
                                                       D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE,
                                                       resource_clear_value{}, data));
            return textures_.back();
        };
    }

    int calls = 0;

private:
    dx_device& device_;
    std::vector<std::unique_ptr<resource_heap>> heaps_;
    std::vector<native_texture> textures_;
};

// The tight bytes of one subresource of a texture, read from its stand-in
// memory by the copyable footprints.
inline std::vector<std::uint8_t> subresource_bytes(ID3D12Device* device, ID3D12Resource* resource, UINT subresource) {
    const D3D12_RESOURCE_DESC desc = resource->GetDesc();
    std::vector<D3D12_PLACED_SUBRESOURCE_FOOTPRINT> layouts(subresource + 1);
    std::vector<UINT> rows(subresource + 1);
    std::vector<UINT64> sizes(subresource + 1);
    device->GetCopyableFootprints(&desc, 0, subresource + 1, 0, layouts.data(), rows.data(), sizes.data(), nullptr);
    const std::byte* bytes = platform::d3d12::resource_bytes(resource);
    std::vector<std::uint8_t> out;
    const auto& layout = layouts[subresource];
    for (UINT slice = 0; slice < std::max<UINT>(layout.Footprint.Depth, 1); ++slice)
        for (UINT row = 0; row < rows[subresource]; ++row) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(bytes) + layout.Offset +
                            (std::uint64_t{slice} * rows[subresource] + row) * layout.Footprint.RowPitch;
            out.insert(out.end(), p, p + sizes[subresource]);
        }
    return out;
}

inline ID3D12Resource* node_resource(const native_texture& texture) {
    return native_ptr<ID3D12Resource>(texture.afr_data(0));
}

// Collects the log messages written while it is registered.
class log_capture : public logging::log_listener {
public:
    void on_record(const logging::log_record& record) override { messages.push_back(record.message); }
    std::vector<std::string> messages;
};

// Adds a capture for a scope.
class scoped_log_capture {
public:
    scoped_log_capture() : capture_(std::make_shared<log_capture>()) {
        logging::log_registry::instance().add_listener(capture_);
    }
    ~scoped_log_capture() { logging::log_registry::instance().remove_listener(capture_); }
    const std::vector<std::string>& messages() const { return capture_->messages; }

private:
    std::shared_ptr<log_capture> capture_;
};

}  // namespace zel::graphics::dx::testing::texture_files
