#pragma once
// The one source of the device objects that renderers, passes and tools
// share: shaders of every stage, input layouts, pooled textures, the
// standard states, sampler states and interned names. Its caches are
// two-phase (lock-free reads, a locked writable phase, a merge per frame);
// the factory adds no lock and no failure of its own.
#include <memory>

#include "engine_d3d11/core/symbol_table.hpp"
#include "engine_d3d11/d3d11/input_layout_caches.hpp"
#include "engine_d3d11/d3d11/sampler_cache.hpp"
#include "engine_d3d11/d3d11/shader_caches.hpp"
#include "engine_d3d11/d3d11/standard_states.hpp"
#include "engine_d3d11/d3d11/synchronizable.hpp"
#include "engine_d3d11/d3d11/texture_manager.hpp"

namespace zel::inline d3d11 {

class device;
class device_resources;
class shader_compiler;

class resource_factory : public synchronizable {
public:
    // Members are made in the order device, shader caches, input layout
    // cache, input memory layouts, texture manager, standard states,
    // sampler cache, and destroyed in reverse: the device goes last. The
    // compiler and the symbol table are referenced and must outlive the
    // factory.
    static std::shared_ptr<resource_factory> make(std::shared_ptr<d3d11::device> device, shader_compiler& compiler,
                                                  zel::symbol_table& symbols);
    ~resource_factory() override;
    resource_factory(const resource_factory&) = delete;
    resource_factory& operator=(const resource_factory&) = delete;

    const d3d11::device_resources& device_resources() const;
    d3d11::device& device() const;
    zel::symbol_table& symbols() const;
    zel::symbol symbol(const char* name) const;
    shader_compiler& compiler() const;

    std::shared_ptr<const d3d11::sampler_state> sampler_state(const D3D11_SAMPLER_DESC& description) const;
    // The memory layout of the elements is interned first, then the input
    // layout of (that memory layout, the shader's bytecode) is looked up.
    std::shared_ptr<d3d11::input_layout> input_layout(const slot_vertex_element_list& elements,
                                                      const vertex_shader& shader) const;
    std::shared_ptr<d3d11::input_layout> input_layout(const input_slot_layout& layout,
                                                      const vertex_shader& shader) const;
    std::shared_ptr<d3d11::input_layout> input_layout(const vertex_shader& shader) const;
    std::shared_ptr<d3d11::texture_2d> texture_2d(const D3D11_TEXTURE2D_DESC& description) const;

    shader_caches& shaders() const;
    input_layout_cache& input_layouts() const;
    input_memory_layout_cache& input_memory_layouts() const;
    texture_manager& textures() const;
    standard_states& states() const;
    d3d11::sampler_cache& samplers() const;

    // The end-of-frame merge of the shader caches, input layouts, input
    // memory layouts, texture manager and sampler cache; runs while no
    // other thread uses the factory.
    void synchronize() override;

    struct pimpl;

private:
    explicit resource_factory(std::unique_ptr<pimpl> members);
    std::unique_ptr<pimpl> m_pimpl;
};

}  // namespace zel::d3d11
