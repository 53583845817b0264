#pragma once
// Ties one texture parameter to one slot of a resource table: the texture's
// view goes into the table description when the table is built, and every
// later change of the parameter rewrites that one view in place, so a
// material follows its texture without rebuilding its table.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/resource_table_receiver.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics {

class resource_table;
class resource_table_desc;

using texture_parameter_type = parameter<std::shared_ptr<texture>>;

class parameter_shader_input_texture : public observer<parameter_changed>, public resource_table_receiver {
public:
    // The view follows the parameter's current texture.
    parameter_shader_input_texture(std::int32_t slot, const texture_parameter_type& texture);
    parameter_shader_input_texture(std::int32_t slot, const texture_parameter_type& texture,
                                   const resource_view_desc& view);
    // The copy has its own subscription and has not received a table yet.
    parameter_shader_input_texture(const parameter_shader_input_texture& other);
    parameter_shader_input_texture& operator=(const parameter_shader_input_texture&) = delete;
    ~parameter_shader_input_texture() override;

    void receive(const resource_table& table) override;
    // The texture changed: its view is rewritten at the slot of the table
    // received last; before any table nothing is written.
    void notify(const parameter_changed&) override;

    // Follows the other parameter's node, or takes its source: the slot of
    // the received table is rewritten through the change notification.
    void set_texture(const texture_parameter_type& texture);

    // Puts the current texture at the slot (growing the description as far
    // as needed) and registers to receive the table made from it.
    void add_to(resource_table_desc& desc, bool cube);

    std::int32_t slot() const { return slot_; }
    const resource_view_desc& view() const { return view_; }
    const texture_parameter_type& texture_parameter() const { return parameter_; }
    const resource_table* table() const { return table_; }

    // The current texture of the parameter, or null when it has none.
    std::shared_ptr<texture> current_texture() const;

    // The view a shader reads the texture through: typeless depth formats as
    // readable ones, 3-D, 2-D or multisampled by the description, all mips.
    // Without a texture, a null 2-D view.
    static resource_view_desc view_for(const texture* t);

private:
    texture_parameter_type parameter_;
    observation<parameter_changed> change_observation_;
    const resource_table* table_ = nullptr;
    resource_view_desc view_;
    std::int32_t slot_;
};

}  // namespace zel::graphics
