#include "engine/zel/graphics/transformation_buffers.hpp"

namespace zel::graphics {

transformation_buffers::transformation_buffers(device& device, symbol_table& symbols,
                                               const input_layout_desc& template_layout)
    : device_(&device),
      layout_(template_layout),
      local_to_world_(symbols.get("LocalToWorldMatrix")),
      normal_matrix_(symbols.get("NormalMatrix")) {}

transformation_buffers::~transformation_buffers() {
    // The source first, then the layout.
    source_.reset();
}

afr_native_set transformation_buffers::native_buffer() const {
    return source_ ? source_->native_buffer() : afr_native_set{};
}

const afr_set<std::uint64_t>& transformation_buffers::gpu_addresses() const {
    static const afr_set<std::uint64_t> none{};
    return source_ ? source_->gpu_addresses() : none;
}

std::shared_ptr<vertex_buffer> transformation_buffers::clone(device&) const {
    return std::const_pointer_cast<transformation_buffers>(shared_from_this());
}

}  // namespace zel::graphics
