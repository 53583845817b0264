#pragma once
// What the texture decoders hand their result to: the caller's function
// that makes the GPU texture from a description and one data record per
// subresource, and returns its native handles.
#include <functional>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/subresource_data.hpp"
#include "engine/zel/graphics/texture_desc.hpp"

namespace zel::graphics::dx {

using texture_creation_function = std::function<native_texture(const texture_desc&, const subresource_data*)>;

}  // namespace zel::graphics::dx
