#pragma once
// What the device supports: the feature level and its printable name, the
// shader model, texture limits, a few optional hardware capabilities and
// the lookup of texture formats by name.
#include <cstdint>
#include <string>

#include "platform/dxgi/dxgi.hpp"

namespace zel::graphics {

class feature_level {
public:
    virtual ~feature_level();
    // The native feature level number (for Direct3D: 0xc100 is 12_1).
    virtual std::int32_t level() const = 0;
    virtual std::int32_t capability_2() const = 0;
    virtual std::string name() const = 0;
    virtual std::int32_t shader_model_major() const = 0;
    virtual std::int32_t shader_model_minor() const = 0;
    virtual bool at_least_level_11_0() const = 0;
    virtual bool capability_7() const = 0;
    virtual bool capability_8() const = 0;
    virtual bool tile_based_renderer() const = 0;
    virtual std::int32_t max_texture_array_size() const = 0;
    virtual std::int32_t max_texture_dimension() const = 0;
    // The format a text names (content and settings name formats as text);
    // DXGI_FORMAT_UNKNOWN for a name it does not know.
    virtual DXGI_FORMAT format_from_name(std::string name) const = 0;
    virtual bool typed_uav_load_additional_formats() const = 0;
    virtual bool cross_node_sharing_tier_3() const = 0;
};

}  // namespace zel::graphics
