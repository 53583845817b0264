// The view descriptions of a whole buffer that resource and unordered
// target tables are filled with.
#include "engine/zel/graphics/format_sizes.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/resource_descriptions.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"

namespace zel::graphics {
namespace {

constexpr std::uint32_t typeless_32 = DXGI_FORMAT_R32_TYPELESS;
constexpr std::int32_t unordered_buffer = 1;

// Elements of `element_bytes` in the buffer. An element without bytes
// would divide by zero: it is refused by name.
std::int32_t element_count(const buffer_desc& buffer, std::int64_t element_bytes) {
    ZEL_GRAPHICS_CHECK_MESSAGE(element_bytes > 0, "A buffer view needs elements of at least one byte");
    return static_cast<std::int32_t>(buffer.size / element_bytes);
}

}  // namespace

resource_view_desc resource_view_desc::typed_buffer(const buffer_desc& buffer, std::uint32_t format) {
    resource_view_desc view;
    view.format = format;
    view.dimension = view_buffer;
    view.b = element_count(buffer, bytes_per_pixel(static_cast<DXGI_FORMAT>(format)));
    return view;
}

resource_view_desc resource_view_desc::structured_buffer(const buffer_desc& buffer, std::int32_t stride) {
    resource_view_desc view;
    view.dimension = view_buffer;
    view.b = element_count(buffer, stride);
    view.c = stride;
    return view;
}

unordered_view_desc unordered_view_desc::typed_buffer(const buffer_desc& buffer, std::uint32_t format) {
    unordered_view_desc view;
    view.format = format;
    view.dimension = unordered_buffer;
    view.e = element_count(buffer, bytes_per_pixel(static_cast<DXGI_FORMAT>(format)));
    return view;
}

unordered_view_desc unordered_view_desc::structured_buffer(const buffer_desc& buffer, std::int32_t stride) {
    unordered_view_desc view;
    view.dimension = unordered_buffer;
    view.b = stride;
    view.e = element_count(buffer, stride);
    return view;
}

unordered_view_desc unordered_view_desc::raw_buffer(const buffer_desc& buffer) {
    unordered_view_desc view;
    view.format = typeless_32;
    view.dimension = view_raw_buffer;
    view.e = element_count(buffer, 4);
    return view;
}

}  // namespace zel::graphics
