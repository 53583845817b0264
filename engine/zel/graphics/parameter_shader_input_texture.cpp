#include "engine/zel/graphics/parameter_shader_input_texture.hpp"

#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics {
namespace {

// A parameter without a texture is shown as a null view: the table never
// keeps a view of a texture the parameter no longer holds, whose memory
// may be gone.
native_resource resource_of(const texture* t) { return t ? t->native() : native_resource{}; }

std::shared_ptr<texture> texture_of(const texture_parameter_type& p) {
    const auto& source = p.source();
    return source ? source->value() : nullptr;
}

}  // namespace

parameter_shader_input_texture::parameter_shader_input_texture(std::int32_t slot,
                                                               const texture_parameter_type& texture)
    : parameter_shader_input_texture(slot, texture, view_for(texture_of(texture).get())) {}

parameter_shader_input_texture::parameter_shader_input_texture(std::int32_t slot,
                                                               const texture_parameter_type& texture,
                                                               const resource_view_desc& view)
    : parameter_(texture), view_(view), slot_(slot) {
    change_observation_.observe(this, &parameter_.changed_observable());
}

parameter_shader_input_texture::parameter_shader_input_texture(const parameter_shader_input_texture& other)
    : observer<parameter_changed>(), resource_table_receiver(), parameter_(other.parameter_), view_(other.view_),
      slot_(other.slot_) {
    change_observation_.observe(this, &parameter_.changed_observable());
}

// The observation ends before the parameter it watches (declared after it).
parameter_shader_input_texture::~parameter_shader_input_texture() = default;

void parameter_shader_input_texture::receive(const resource_table& table) { table_ = &table; }

std::shared_ptr<texture> parameter_shader_input_texture::current_texture() const { return texture_of(parameter_); }

resource_view_desc parameter_shader_input_texture::view_for(const texture* t) {
    return resource_view_for_texture(t ? t->description() : texture_desc{});
}

void parameter_shader_input_texture::notify(const parameter_changed&) {
    if (!table_) return;
    const std::shared_ptr<texture> t = current_texture();
    // Without a texture the null view keeps the entry's own format and
    // dimension, which a null view must still name.
    table_->write(slot_, resource_of(t.get()), t ? view_for(t.get()) : view_);
}

void parameter_shader_input_texture::set_texture(const texture_parameter_type& texture) {
    // The entry observes its own parameter, which stays the same object, so
    // the observation needs no renewal.
    if (texture.node())
        parameter_.bind(texture.node());
    else
        parameter_.set_typed_source(texture.source());
}

void parameter_shader_input_texture::add_to(resource_table_desc& desc, bool cube) {
    const std::shared_ptr<texture> t = current_texture();
    resource_view_desc view = view_for(t.get());
    if (cube) view.dimension = view_texture_cube;
    desc.set(slot_, resource_of(t.get()), view);
    desc.add_receiver(*this);
}

}  // namespace zel::graphics
