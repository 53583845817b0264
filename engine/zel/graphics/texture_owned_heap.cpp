// A texture that took over resources a loader placed in a heap of their own.
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics {

texture::texture(std::unique_ptr<resource_heap> heap, const texture_desc& desc, const native_texture& native)
    : texture(heap ? heap->owner() : throw graphics_error("A texture's own heap is missing."), desc, native) {
    m_owned_heap = std::move(heap);
}

}  // namespace zel::graphics
