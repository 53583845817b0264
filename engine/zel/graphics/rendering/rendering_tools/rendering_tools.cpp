#include "engine/zel/graphics/rendering/rendering_tools/rendering_tools.hpp"

#include <stdexcept>
#include <string>

#include "engine/zel/concurrent/concurrency_tools.hpp"
#include "engine/zel/graphics/command_list_type.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/rendering/rendering_object_factory.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr std::int32_t allow_input_layout = 1;
constexpr std::int32_t allow_stream_output = 0x40;
constexpr std::int32_t vertex_only = 1;
constexpr std::int32_t unordered_access_descriptor = 4;
constexpr std::uint32_t mib = 1024 * 1024;

template <class T>
T& require(const zel::globals& services, const char* what) {
    T* found = services.get<T>();
    if (!found) throw std::logic_error(std::string("The rendering tools need ") + what + ", and none is registered");
    return *found;
}

// Builds a layout parameter by parameter; tables get one range each.
class layout {
public:
    layout(std::uint32_t count, bool stream_output) : desc_(count) {
        desc_.flags = allow_input_layout | (stream_output ? allow_stream_output : 0);
    }
    layout& constants(std::int32_t reg, std::int32_t space) {
        desc_.set_descriptor(next_++, reg, space, 0);
        return *this;
    }
    layout& table(std::int32_t range_type, std::uint32_t count, std::uint32_t base, std::uint32_t space,
                  std::uint32_t offset = 0) {
        const descriptor_range range{range_type, count, base, space, offset};
        desc_.set_descriptor_table(next_++, 1, &range, 0);
        return *this;
    }
    layout& resources(std::uint32_t count, std::uint32_t base, std::uint32_t space, std::uint32_t offset = 0) {
        return table(0, count, base, space, offset);
    }
    layout& samplers(std::uint32_t count, std::uint32_t base, std::uint32_t space) { return table(3, count, base, space); }
    // The root unordered-access view u0 the vertex stage writes.
    layout& vertex_unordered_access() {
        desc_.parameter(next_++) = {unordered_access_descriptor, 0, 0, vertex_only, 0, true, {}};
        return *this;
    }
    const root_signature_description& description() const { return desc_; }

private:
    root_signature_description desc_;
    std::uint32_t next_ = 0;
};

// Parameters 0 to 8, the same in both signatures.
layout& shared_head(layout& l) {
    return l.constants(3, 0)
        .constants(2, 0)
        .resources(22, 0, 0)
        .constants(4, 0)
        .resources(3, 22, 0)
        .samplers(1, 2, 0)
        .constants(0, 0)
        .constants(1, 0)
        .samplers(2, 0, 0);
}

}  // namespace

std::unique_ptr<root_signature> make_geometry_root_signature(graphics::device& device, bool stream_output) {
    layout l(19, stream_output);
    shared_head(l)
        .resources(4, 0, 1)
        .resources(2, 0, 2)
        .resources(descriptor_range::unbounded, 2, 2)
        .resources(3, 0, 5)
        .resources(2, 0, 7)
        .constants(0, 7)
        .resources(1, 2, 7)
        .constants(0, 8)
        .resources(descriptor_range::unbounded, 0, 8)
        .vertex_unordered_access();
    return std::make_unique<root_signature>(device, l.description(), "geometry_root_signature1");
}

std::unique_ptr<root_signature> make_forward_root_signature(graphics::device& device, bool stream_output) {
    layout l(26, stream_output);
    shared_head(l)
        .resources(1, 0, 2)
        .resources(descriptor_range::unbounded, 1, 2)
        .constants(4, 1)
        .constants(5, 1)
        .constants(2, 1)
        .constants(1, 1)
        .resources(2, 8, 1)
        .resources(2, 10, 1)
        .samplers(4, 0, 1)
        .resources(4, 0, 3, 9)
        .resources(1, 0, 4)
        .resources(4, 1, 4)
        .constants(0, 4)
        .resources(3, 0, 5)
        .resources(2, 0, 6)
        .table(1, 1, 0, 7)
        .vertex_unordered_access();
    return std::make_unique<root_signature>(device, l.description(), "forward_root_signature1");
}

std::array<sampler_desc, 2> shared_samplers(const rendering_options& options) {
    constexpr std::int32_t wrap = 1;
    sampler_desc s0;
    s0.address_u = s0.address_v = s0.address_w = wrap;
    switch (options.texture_filtering) {
        case texture_filter::bilinear: s0.filter = 20; break;
        case texture_filter::anisotropic:
            s0.filter = 85;
            s0.max_anisotropy = static_cast<std::uint32_t>(options.max_anisotropy);
            s0.mip_lod_bias = options.mip_bias;
            break;
        default: s0.filter = 21; break;
    }
    sampler_desc s1;
    s1.filter = 0;
    s1.address_u = s1.address_v = s1.address_w = wrap;
    return {s0, s1};
}

rendering_tools::rendering_tools(zel::globals& services)
    : device(require<graphics::device>(services, "a device")),
      symbols(require<symbol_table>(services, "a symbol table")),
      options(require<rendering_options>(services, "rendering options")),
      concurrency(services.get<graphics::concurrency_tools>()) {
    rendering_object_factory& factory = require<rendering_object_factory>(services, "a rendering object factory");
    fences = std::make_unique<afr_fence_set>(device);

    const std::uint32_t nodes = static_cast<std::uint32_t>(device.afr().node_count);
    const std::array<std::uint32_t, stream_source_count> stream_sizes{3 * mib, 25 * mib, 2 * mib, nodes * 4 * mib,
                                                                      1 * mib};
    for (std::size_t i = 0; i < stream_source_count; ++i)
        constant_stream_sources[i] =
            std::make_unique<constant_stream_source>(device, stream_sizes[i], stream_alignment, fences.get());

    static_constants = std::make_unique<static_constant_buffer>(device);
    fullscreen_rectangles = std::make_unique<tools::fullscreen_rectangle_tool>(services);
    texture_rectangles = std::make_unique<tools::texture_rectangle_tool>(device, symbols, options);
    debug_drawing = std::make_unique<tools::debug_drawer>(services);
    texture_copy = std::make_unique<tools::texture_copy_tool>(device);

    half_base_table = std::make_unique<std::uint16_t[]>(half_table_size);
    half_shift_table = std::make_unique<std::uint8_t[]>(half_table_size);
    fill_half_tables(half_base_table.get(), half_shift_table.get());

    for (int i = 0; i < 2; ++i)
        shared_structured_buffers.push_back(
            std::make_unique<structured_buffer_pair>(device, shared_structured_buffer_elements, nullptr));

    geometry_root_signature = make_geometry_root_signature(device, false);
    geometry_stream_output_root_signature = make_geometry_root_signature(device, true);
    forward_root_signature = make_forward_root_signature(device, false);
    forward_stream_output_root_signature = make_forward_root_signature(device, true);

    caches = std::make_unique<rendering_caches>(device, symbols, factory);
    compute_queue = device.create_command_queue(command_list_type::compute, 0, nullptr);
    copy_queue = device.create_command_queue(command_list_type::copy, 0, "Copy");
    text = std::make_unique<tools::text_tool>(device, symbols, options.float_output, fences.get());

    const std::array<sampler_desc, 2> descs = shared_samplers(options);
    samplers = std::make_unique<sampler_table>(device, static_cast<std::int32_t>(descs.size()), descs.data());
    particle_buffers = factory.make_particle_simulation_buffer_set(device);
    // Registered only once nothing can fail any more: the globals cannot
    // forget an object, so a construction that failed after registering
    // would leave them pointing at a destroyed tool.
    services.add(fullscreen_rectangles.get());
}

rendering_tools::~rendering_tools() = default;

}  // namespace zel::graphics::rendering
