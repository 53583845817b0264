#include "engine/zel/graphics/parameter_shader_input_texture_collection.hpp"

#include <string>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"

namespace zel::graphics {

parameter_shader_input_texture_collection::~parameter_shader_input_texture_collection() {
    for (std::size_t i = size_; i > 0; --i) entry(i - 1)->~parameter_shader_input_texture();
}

parameter_shader_input_texture& parameter_shader_input_texture_collection::add(
    symbol name, std::int32_t slot, const texture_parameter_type& texture) {
    ZEL_GRAPHICS_CHECK_MESSAGE(size_ < capacity, "Too many texture parameters in one shader input (over " +
                                                     std::to_string(capacity) + ").");
    auto* made = ::new (static_cast<void*>(&storage_[size_])) parameter_shader_input_texture(slot, texture);
    ++size_;
    by_name_[name] = made;
    return *made;
}

void parameter_shader_input_texture_collection::receive(const resource_table& table) {
    for (std::size_t i = 0; i < size_; ++i) entry(i)->receive(table);
}

void parameter_shader_input_texture_collection::add_to(resource_table_desc& desc) {
    for (std::size_t i = 0; i < size_; ++i) {
        const parameter_shader_input_texture& e = *entry(i);
        const std::shared_ptr<texture> t = e.current_texture();
        desc.set(e.slot(), t ? t->native() : native_resource{}, e.view());
    }
    desc.add_receiver(*this);
}

parameter_shader_input_texture* parameter_shader_input_texture_collection::find(symbol name) const {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : found->second;
}

}  // namespace zel::graphics
