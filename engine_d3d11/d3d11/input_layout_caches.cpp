#include "engine_d3d11/d3d11/input_layout_caches.hpp"

#include <string>
#include <vector>

#include "engine_d3d11/d3d11/device_resources.hpp"
#include "engine_d3d11/d3d11/shader.hpp"

namespace zel::inline d3d11 {

input_memory_layout_cache::input_memory_layout_cache()
    : two_phase_cache("input memory layout",
                      "Internal logic error: Accessing input memory layout cache whilesynchronizing.") {}

std::shared_ptr<input_memory_layout> input_memory_layout_cache::get(const slot_vertex_element_list& elements) {
    return lookup(elements, [](const slot_vertex_element_list& list) {
        return std::make_shared<input_memory_layout>(list);
    });
}

std::shared_ptr<input_memory_layout> input_memory_layout_cache::id(const input_slot_layout& layout) {
    slot_vertex_element_list list;
    list.reserve(layout.size());
    for (const auto& e : layout.elements()) list.push_back({0, e});
    return get(list);
}

void input_memory_layout_cache::synchronize() { two_phase_cache::synchronize(); }

input_layout_cache::input_layout_cache(const device_resources& resources)
    : two_phase_cache("input layout", "Internal logic error: Accessing input layout cache whilesynchronizing."),
      m_resources(resources) {}

std::shared_ptr<input_layout> input_layout_cache::get(const std::shared_ptr<input_memory_layout>& layout,
                                                      const vertex_shader& shader) {
    const d3d11::blob& code = shader.data().blob();
    const std::pair key{reinterpret_cast<std::uintptr_t>(layout.get()), reinterpret_cast<std::uintptr_t>(&code)};
    return lookup(key, [&](const auto&) {
        const auto& elements = layout->elements();
        if (elements.empty()) return std::make_shared<input_layout>(zel::com_ptr<ID3D11InputLayout>{});
        // The names must outlive the creation call.
        std::vector<std::string> names;
        names.reserve(elements.size());
        std::vector<D3D11_INPUT_ELEMENT_DESC> descriptions;
        descriptions.reserve(elements.size());
        for (const auto& e : elements) names.push_back(e.element.semantic.name().name());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const vertex_element& e = elements[i].element;
            descriptions.push_back({names[i].c_str(), e.semantic.index(), e.format,
                                    static_cast<UINT>(elements[i].slot), e.offset,
                                    static_cast<D3D11_INPUT_CLASSIFICATION>(e.slot_class), e.step_rate});
        }
        return std::make_shared<input_layout>(m_resources.create_input_layout(
            descriptions.data(), static_cast<UINT>(descriptions.size()), code.pointer(), code.size()));
    });
}

void input_layout_cache::synchronize() { two_phase_cache::synchronize(); }

}  // namespace zel::d3d11
