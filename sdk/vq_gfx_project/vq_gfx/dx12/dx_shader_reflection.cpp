#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_shader_reflection.hpp"

#include <algorithm>
#include <stdexcept>

#include "sdk/vq_shared/error_report.hpp"
#include "sdk/vq_std/input_stream.hpp"
#include "sdk/vq_std/output_stream.hpp"

namespace vq_gfx::dx12 {

namespace {

// Rank of a register class in the final order: b, s, t, u.
std::uint32_t class_rank(std::int32_t kind) {
    switch (register_class(static_cast<reflected_binding_kind>(kind))) {
    case 'b': return 0;
    case 's': return 1;
    case 't': return 2;
    default: return 3;
    }
}

bool is_buffer_kind(reflected_binding_kind kind) { return static_cast<std::int32_t>(kind) <= 4; }

void put(vq_std::output_stream& out, std::uint32_t value) {
    // The file is little-endian, as is every host this runs on.
    out.write(&value, sizeof value);
}

void put_name(vq_std::output_stream& out, const vq_std::hashed_name& name) {
    put(out, static_cast<std::uint32_t>(name.text.size()));
    out.write(name.text.data(), name.text.size());
}

void get_bytes(vq_std::input_stream& in, void* data, std::uint64_t size) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    while (size != 0) {
        const std::uint64_t got = in.read(bytes, size);
        if (got == 0) throw std::runtime_error("EOF reached");
        bytes += got;
        size -= got;
    }
}

std::uint32_t get(vq_std::input_stream& in) {
    std::uint32_t value = 0;
    get_bytes(in, &value, sizeof value);
    return value;
}

vq_std::hashed_name get_name(vq_std::input_stream& in) {
    const std::uint32_t length = get(in);
    // Names are written at most 255 bytes long: anything longer is damage,
    // and must not become a huge allocation.
    if (length > max_reflection_name_length) throw std::runtime_error("Damaged reflection file");
    std::string text(length, '\0');
    get_bytes(in, text.data(), length);
    return vq_std::hashed_name(text);
}

void check_name(const vq_std::hashed_name& name) {
    if (name.text.size() > max_reflection_name_length)
        throw std::runtime_error("Reflection name too long: " + name.text);
}

}  // namespace

char register_class(reflected_binding_kind kind) {
    switch (kind) {
    case reflected_binding_kind::constant_buffer: return 'b';
    case reflected_binding_kind::sampler: return 's';
    case reflected_binding_kind::read_only:
    case reflected_binding_kind::read_only_raw:
    case reflected_binding_kind::acceleration_structure: return 't';
    default: return 'u';
    }
}

void write_reflection(vq_std::output_stream& out, const dx_shader_reflection& reflection) {
    const auto& b = reflection.bindings;
    for (const auto& binding : b.bindings) check_name(binding.name);
    for (const auto& [key, value] : b.buffers) check_name(key.first);
    for (const auto& [key, value] : b.texture_dimensions) check_name(key.first);

    put(out, 1);
    out.write(&reflection.summary, 32);
    out.write(reinterpret_cast<const std::uint8_t*>(&reflection.summary) + 32, 4);
    put(out, static_cast<std::uint32_t>(b.bindings.size()));
    for (const auto& binding : b.bindings) {
        put_name(out, binding.name);
        put(out, binding.element_index);
        put(out, static_cast<std::uint32_t>(binding.kind));
        put(out, static_cast<std::uint32_t>(binding.space));
        put(out, static_cast<std::uint32_t>(binding.register_index));
    }
    put(out, static_cast<std::uint32_t>(b.slots.size()));
    for (const auto& [key, value] : b.slots) {
        for (const auto part : key) put(out, part);
        for (const auto part : value) put(out, part);
    }
    put(out, static_cast<std::uint32_t>(b.buffers.size()));
    for (const auto& [key, value] : b.buffers) {
        put_name(out, key.first);
        put(out, key.second);
        static_assert(sizeof value == 20);
        out.write(&value, sizeof value);
    }
    put(out, static_cast<std::uint32_t>(b.texture_dimensions.size()));
    for (const auto& [key, value] : b.texture_dimensions) {
        put_name(out, key.first);
        put(out, key.second);
        put(out, value);
    }
}

dx_shader_reflection read_reflection(vq_std::input_stream& in) {
    dx_shader_reflection result;
    auto& b = result.bindings;
    get(in);  // version, always 1
    get_bytes(in, &result.summary, sizeof result.summary);
    for (std::uint32_t count = get(in); count != 0; --count) {
        dx_shader_binding binding;
        binding.name = get_name(in);
        binding.element_index = get(in);
        binding.kind = static_cast<std::int32_t>(get(in));
        binding.space = static_cast<std::int32_t>(get(in));
        binding.register_index = static_cast<std::int32_t>(get(in));
        b.bindings.push_back(std::move(binding));
    }
    for (std::uint32_t count = get(in); count != 0; --count) {
        dx_register_key key;
        std::array<std::uint32_t, 2> value;
        get_bytes(in, key.data(), sizeof key);
        get_bytes(in, value.data(), sizeof value);
        b.slots.emplace(key, value);
    }
    for (std::uint32_t count = get(in); count != 0; --count) {
        auto name = get_name(in);
        const std::uint32_t element = get(in);
        dx_buffer_description value;
        get_bytes(in, &value, sizeof value);
        b.buffers.emplace(dx_binding_key{std::move(name), element}, value);
    }
    for (std::uint32_t count = get(in); count != 0; --count) {
        auto name = get_name(in);
        const std::uint32_t element = get(in);
        b.texture_dimensions.emplace(dx_binding_key{std::move(name), element}, get(in));
    }
    return result;
}

void dx_shader_reflection_builder::add(const std::string& name, reflected_binding_kind kind, std::uint32_t space,
                                       std::uint32_t bind_point, std::uint32_t count) {
    const vq_std::hashed_name hashed(name);
    for (std::uint32_t element = 0; element < count; ++element) {
        result_.bindings.bindings.push_back({hashed, element, static_cast<std::int32_t>(kind),
                                             static_cast<std::int32_t>(space),
                                             static_cast<std::int32_t>(bind_point + element), 0});
        ++result_.summary.per_kind[static_cast<std::size_t>(kind)];
        if (is_buffer_kind(kind)) ++result_.summary.buffers;
    }
}

void dx_shader_reflection_builder::add_buffer(const std::string& name, reflected_binding_kind kind,
                                              std::uint32_t space, std::uint32_t bind_point, std::uint32_t count,
                                              const dx_buffer_description& description) {
    add(name, kind, space, bind_point, count);
    for (std::uint32_t element = 0; element < count; ++element)
        result_.bindings.buffers[{vq_std::hashed_name(name), element}] = description;
}

void dx_shader_reflection_builder::add_texture(const std::string& name, reflected_binding_kind kind,
                                               std::uint32_t space, std::uint32_t bind_point, std::uint32_t count,
                                               std::uint32_t dimension) {
    add(name, kind, space, bind_point, count);
    for (std::uint32_t element = 0; element < count; ++element)
        result_.bindings.texture_dimensions[{vq_std::hashed_name(name), element}] = dimension;
}

dx_shader_reflection dx_shader_reflection_builder::build() {
    auto& list = result_.bindings.bindings;
    std::stable_sort(list.begin(), list.end(), [](const dx_shader_binding& a, const dx_shader_binding& b) {
        const auto key = [](const dx_shader_binding& x) { return std::tuple(class_rank(x.kind), x.space, x.register_index); };
        return key(a) < key(b);
    });
    result_.bindings.slots.clear();
    for (std::uint32_t i = 0; i < list.size(); ++i)
        result_.bindings.slots[{class_rank(list[i].kind), static_cast<std::uint32_t>(list[i].space),
                                static_cast<std::uint32_t>(list[i].register_index)}] = {i, list[i].element_index};
    return std::exchange(result_, {});
}

std::uint32_t texture_dimension(D3D_SRV_DIMENSION dimension) {
    switch (dimension) {
    case D3D_SRV_DIMENSION_TEXTURE1D: return 1;
    case D3D_SRV_DIMENSION_TEXTURE2D: return 2;
    case D3D_SRV_DIMENSION_TEXTURE3D: return 3;
    case D3D_SRV_DIMENSION_TEXTURECUBE: return 4;
    case D3D_SRV_DIMENSION_TEXTURE1DARRAY: return 5;
    case D3D_SRV_DIMENSION_TEXTURE2DARRAY: return 6;
    case D3D_SRV_DIMENSION_TEXTURECUBEARRAY: return 7;
    case D3D_SRV_DIMENSION_UNKNOWN:
    case D3D_SRV_DIMENSION_BUFFER:
    case D3D_SRV_DIMENSION_TEXTURE2DMS:
    case D3D_SRV_DIMENSION_TEXTURE2DMSARRAY: return 0;
    default: break;
    }
    throw std::runtime_error("Unknown dimension");
}

void reflect_binding(dx_shader_reflection_builder& builder, const D3D12_SHADER_INPUT_BIND_DESC& bind,
                     const constant_buffer_size_lookup& constant_buffer_size) {
    using kind = reflected_binding_kind;
    const std::string name = bind.Name != nullptr ? bind.Name : "";
    const auto space = bind.Space;
    const auto point = bind.BindPoint;
    const auto count = bind.BindCount;
    const dx_buffer_description typed{5, 0, 0, 0, 0};
    const dx_buffer_description structured{9, 2, bind.NumSamples, bind.NumSamples, 1};
    switch (bind.Type) {
    case D3D_SIT_CBUFFER: {
        const std::uint32_t size = constant_buffer_size(bind.Name);
        builder.add_buffer(name, kind::constant_buffer, space, point, count, {11, 1, size, (size + 255) / 256 * 256, 256});
        return;
    }
    case D3D_SIT_TEXTURE:
        if (bind.Dimension == D3D_SRV_DIMENSION_BUFFER)
            builder.add_buffer(name, kind::read_only, space, point, count, typed);
        else
            builder.add_texture(name, kind::read_only, space, point, count, texture_dimension(bind.Dimension));
        return;
    case D3D_SIT_SAMPLER: builder.add(name, kind::sampler, space, point, count); return;
    case D3D_SIT_UAV_RWTYPED:
        if (bind.Dimension == D3D_SRV_DIMENSION_BUFFER)
            builder.add_buffer(name, kind::read_write, space, point, count, typed);
        else if (bind.Dimension == D3D_SRV_DIMENSION_BUFFEREX)
            builder.add(name, kind::read_write, space, point, count);
        else
            builder.add_texture(name, kind::read_write, space, point, count, texture_dimension(bind.Dimension));
        return;
    case D3D_SIT_STRUCTURED: builder.add_buffer(name, kind::read_only, space, point, count, structured); return;
    case D3D_SIT_UAV_RWSTRUCTURED: builder.add_buffer(name, kind::read_write, space, point, count, structured); return;
    case D3D_SIT_BYTEADDRESS: builder.add_buffer(name, kind::read_only_raw, space, point, count, {7, 0, 0, 0, 0}); return;
    case D3D_SIT_UAV_RWBYTEADDRESS:
        builder.add_buffer(name, kind::read_write_raw, space, point, count, {8, 0, 0, 0, 0});
        return;
    case D3D_SIT_RTACCELERATIONSTRUCTURE: builder.add(name, kind::acceleration_structure, space, point, count); return;
    case D3D_SIT_UAV_FEEDBACKTEXTURE: builder.add(name, kind::sampler_feedback, space, point, count); return;
    default: break;
    }
    VQ_GFX_THROW_ERROR("", "Unsupported shader input_bind type.");
}

}  // namespace vq_gfx::dx12
