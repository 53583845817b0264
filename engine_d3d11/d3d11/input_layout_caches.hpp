#pragma once
// The interned vertex input of the whole run: memory layouts (the element
// lists that feed vertex shaders) and native input layouts per memory
// layout and vertex shader. Recording threads ask from any thread; the
// caches follow the two-phase scheme and are synchronized once per frame.
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/d3d11/input_slot_layout.hpp"
#include "engine_d3d11/d3d11/synchronizable.hpp"
#include "engine_d3d11/d3d11/two_phase_cache.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

class device_resources;
class vertex_shader;

class input_memory_layout_cache : public synchronizable,
                                  protected detail::two_phase_cache<slot_vertex_element_list, input_memory_layout,
                                                                    slot_vertex_element_list_less> {
public:
    input_memory_layout_cache();

    // The one memory layout equal to the list. Throws d3d11_error "Internal
    // logic error: Accessing input memory layout cache whilesynchronizing."
    // during synchronize.
    std::shared_ptr<input_memory_layout> get(const slot_vertex_element_list& elements);
    // The layout's elements, all in slot 0.
    std::shared_ptr<input_memory_layout> id(const input_slot_layout& layout);
    void synchronize() override;

    using two_phase_cache::name;
    using two_phase_cache::read_only_size;
    using two_phase_cache::synchronizing;
    using two_phase_cache::writable_size;
};

// A native input layout; none for a memory layout without elements.
class input_layout {
public:
    explicit input_layout(zel::com_ptr<ID3D11InputLayout> native) : m_native(std::move(native)) {}
    ID3D11InputLayout* native() const { return m_native.get(); }

private:
    zel::com_ptr<ID3D11InputLayout> m_native;
};

class input_layout_cache : public synchronizable,
                           protected detail::two_phase_cache<std::pair<std::uintptr_t, std::uintptr_t>, input_layout> {
public:
    explicit input_layout_cache(const device_resources& resources);

    // The input layout of the pair, keyed by the identities of the memory
    // layout and of the shader's bytecode. Throws d3d11_error "Internal
    // logic error: Accessing input layout cache whilesynchronizing." during
    // synchronize; a failed creation throws its diagnostics and caches
    // nothing.
    std::shared_ptr<input_layout> get(const std::shared_ptr<input_memory_layout>& layout, const vertex_shader& shader);
    void synchronize() override;

    using two_phase_cache::name;
    using two_phase_cache::read_only_size;
    using two_phase_cache::synchronizing;
    using two_phase_cache::writable_size;

private:
    const device_resources& m_resources;
};

}  // namespace zel::d3d11
