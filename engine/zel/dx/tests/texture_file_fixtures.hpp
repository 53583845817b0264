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
#include "engine/zel/dx/tests/dds_file_fixture.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/native_utility.hpp"
#include "engine/zel/dx/texture_creation_function.hpp"
#include "engine/zel/graphics/resource_heap.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx::testing::texture_files {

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
