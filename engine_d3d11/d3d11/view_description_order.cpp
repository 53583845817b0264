#include "engine_d3d11/d3d11/view_description_order.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine_d3d11/d3d11/d3d11_errors.hpp"

namespace zel::inline d3d11 {
namespace {

// Every union member of every view description is a run of UINTs from the
// union's start, so a dimension is fully described by how many it uses.
struct view_key {
    std::int64_t format = 0;
    std::int64_t dimension = 0;
    std::int64_t flags = 0;
    std::array<std::uint32_t, 4> members{};
    std::size_t used = 0;

    bool operator<(const view_key& other) const {
        if (format != other.format) return format < other.format;
        if (dimension != other.dimension) return dimension < other.dimension;
        if (flags != other.flags) return flags < other.flags;
        // Equal dimensions use the same number of members.
        for (std::size_t i = 0; i < used; ++i)
            if (members[i] != other.members[i]) return members[i] < other.members[i];
        return false;
    }
};

// `union_offset` is where the description's union starts.
template <class Description>
view_key make_key(const Description& d, std::size_t union_offset, int used, const char* unknown) {
    if (used < 0) throw d3d11_error(unknown);
    view_key key;
    key.format = static_cast<std::int32_t>(d.Format);
    key.dimension = static_cast<std::int32_t>(d.ViewDimension);
    key.used = static_cast<std::size_t>(used);
    std::memcpy(key.members.data(), reinterpret_cast<const unsigned char*>(&d) + union_offset,
                key.used * sizeof(std::uint32_t));
    return key;
}

int used_members(const D3D11_SHADER_RESOURCE_VIEW_DESC& d) {
    switch (static_cast<int>(d.ViewDimension)) {
        case 6: return 0;
        case 1: case 2: case 4: case 7: case 8: case 9: return 2;
        case 11: return 3;
        case 3: case 5: case 10: return 4;
        default: return -1;
    }
}
int used_members(const D3D11_RENDER_TARGET_VIEW_DESC& d) {
    switch (static_cast<int>(d.ViewDimension)) {
        case 6: return 0;
        case 2: case 4: return 1;
        case 1: case 7: return 2;
        case 3: case 5: case 8: return 3;
        default: return -1;
    }
}
int used_members(const D3D11_DEPTH_STENCIL_VIEW_DESC& d) {
    switch (static_cast<int>(d.ViewDimension)) {
        case 5: return 0;
        case 1: case 3: return 1;
        case 6: return 2;
        case 2: case 4: return 3;
        default: return -1;
    }
}
int used_members(const D3D11_UNORDERED_ACCESS_VIEW_DESC& d) {
    switch (static_cast<int>(d.ViewDimension)) {
        case 2: case 4: return 1;
        case 1: case 3: case 5: case 8: return 3;
        default: return -1;
    }
}

view_key key_of(const D3D11_SHADER_RESOURCE_VIEW_DESC& d) {
    return make_key(d, offsetof(D3D11_SHADER_RESOURCE_VIEW_DESC, Buffer), used_members(d), "Unknown shader resource view dimension");
}
view_key key_of(const D3D11_RENDER_TARGET_VIEW_DESC& d) {
    return make_key(d, offsetof(D3D11_RENDER_TARGET_VIEW_DESC, Buffer), used_members(d), "Unknown render target view dimension");
}
view_key key_of(const D3D11_DEPTH_STENCIL_VIEW_DESC& d) {
    view_key key = make_key(d, offsetof(D3D11_DEPTH_STENCIL_VIEW_DESC, Texture1D), used_members(d),
                            "Unknown depth stencil view dimension");
    key.flags = d.Flags;
    return key;
}
view_key key_of(const D3D11_UNORDERED_ACCESS_VIEW_DESC& d) {
    return make_key(d, offsetof(D3D11_UNORDERED_ACCESS_VIEW_DESC, Buffer), used_members(d), "Unknown unordered access view dimension");
}

}  // namespace

bool view_description_less::operator()(const D3D11_SHADER_RESOURCE_VIEW_DESC& a,
                                       const D3D11_SHADER_RESOURCE_VIEW_DESC& b) const {
    return key_of(a) < key_of(b);
}
bool view_description_less::operator()(const D3D11_RENDER_TARGET_VIEW_DESC& a,
                                       const D3D11_RENDER_TARGET_VIEW_DESC& b) const {
    return key_of(a) < key_of(b);
}
bool view_description_less::operator()(const D3D11_DEPTH_STENCIL_VIEW_DESC& a,
                                       const D3D11_DEPTH_STENCIL_VIEW_DESC& b) const {
    return key_of(a) < key_of(b);
}
bool view_description_less::operator()(const D3D11_UNORDERED_ACCESS_VIEW_DESC& a,
                                       const D3D11_UNORDERED_ACCESS_VIEW_DESC& b) const {
    return key_of(a) < key_of(b);
}

}  // namespace zel::d3d11
