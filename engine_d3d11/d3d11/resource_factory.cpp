#include "engine_d3d11/d3d11/resource_factory.hpp"

#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"

namespace zel::inline d3d11 {

// Declaration order is construction order; destruction runs in reverse,
// so every cache is gone before the device is released.
struct resource_factory::pimpl {
    pimpl(std::shared_ptr<d3d11::device> owner, shader_compiler& compiler, zel::symbol_table& table)
        : device(std::move(owner)),
          symbols(table),
          shaders(table, compiler, device->resources()),
          input_layouts(device->resources()),
          textures(device->resources()),
          states(device->resources()),
          samplers(device->resources()) {}

    std::shared_ptr<d3d11::device> device;
    zel::symbol_table& symbols;
    shader_caches shaders;
    input_layout_cache input_layouts;
    input_memory_layout_cache input_memory_layouts;
    texture_manager textures;
    standard_states states;
    sampler_cache samplers;
};

std::shared_ptr<resource_factory> resource_factory::make(std::shared_ptr<d3d11::device> device,
                                                         shader_compiler& compiler, zel::symbol_table& symbols) {
    if (!device) throw d3d11_error("Resource factory needs a device.");
    return std::shared_ptr<resource_factory>(
        new resource_factory(std::make_unique<pimpl>(std::move(device), compiler, symbols)));
}

resource_factory::resource_factory(std::unique_ptr<pimpl> members) : m_pimpl(std::move(members)) {}
resource_factory::~resource_factory() = default;

const d3d11::device_resources& resource_factory::device_resources() const { return m_pimpl->device->resources(); }
d3d11::device& resource_factory::device() const { return *m_pimpl->device; }
zel::symbol_table& resource_factory::symbols() const { return m_pimpl->symbols; }
zel::symbol resource_factory::symbol(const char* name) const { return m_pimpl->symbols.get(name); }
shader_compiler& resource_factory::compiler() const { return m_pimpl->shaders.compiler(); }

std::shared_ptr<const d3d11::sampler_state> resource_factory::sampler_state(
    const D3D11_SAMPLER_DESC& description) const {
    return m_pimpl->samplers.get(description);
}

std::shared_ptr<d3d11::input_layout> resource_factory::input_layout(const slot_vertex_element_list& elements,
                                                                    const vertex_shader& shader) const {
    return m_pimpl->input_layouts.get(m_pimpl->input_memory_layouts.get(elements), shader);
}

std::shared_ptr<d3d11::input_layout> resource_factory::input_layout(const input_slot_layout& layout,
                                                                    const vertex_shader& shader) const {
    return m_pimpl->input_layouts.get(m_pimpl->input_memory_layouts.id(layout), shader);
}

std::shared_ptr<d3d11::input_layout> resource_factory::input_layout(const vertex_shader& shader) const {
    return input_layout(slot_vertex_element_list{}, shader);
}

std::shared_ptr<d3d11::texture_2d> resource_factory::texture_2d(const D3D11_TEXTURE2D_DESC& description) const {
    return m_pimpl->textures.acquire(description);
}

shader_caches& resource_factory::shaders() const { return m_pimpl->shaders; }
input_layout_cache& resource_factory::input_layouts() const { return m_pimpl->input_layouts; }
input_memory_layout_cache& resource_factory::input_memory_layouts() const { return m_pimpl->input_memory_layouts; }
texture_manager& resource_factory::textures() const { return m_pimpl->textures; }
standard_states& resource_factory::states() const { return m_pimpl->states; }
sampler_cache& resource_factory::samplers() const { return m_pimpl->samplers; }

void resource_factory::synchronize() {
    m_pimpl->shaders.synchronize();
    m_pimpl->input_layouts.synchronize();
    m_pimpl->input_memory_layouts.synchronize();
    m_pimpl->textures.synchronize();
    m_pimpl->samplers.synchronize();
}

}  // namespace zel::d3d11
