#include "engine/zel/graphics/input_layout_builder.hpp"

#include <algorithm>
#include <utility>

#include "engine/zel/graphics/format_sizes.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

namespace {

std::int32_t element_size(std::int32_t format) {
    return static_cast<std::int32_t>(bytes_per_pixel(static_cast<DXGI_FORMAT>(format)));
}

}  // namespace

input_layout_builder::input_layout_builder(symbol_table& symbols, std::int32_t expected_element_count)
    : m_symbols(&symbols) {
    if (expected_element_count > 0) m_elements.reserve(static_cast<std::size_t>(expected_element_count));
}

void input_layout_builder::add_element(const std::string& semantic_name, std::int32_t semantic_index,
                                       std::int32_t format, std::int32_t slot, bool per_instance,
                                       std::int32_t step_rate) {
    // The slot indexes the stride table; vertex data from content files
    // must not reach past it.
    ZEL_GRAPHICS_CHECK_MESSAGE(slot >= 0 && slot < input_layout_desc::max_streams,
                               "Input layout stream slot out of range.");
    const std::int32_t size = element_size(format);
    m_stream_count = std::max(m_stream_count, slot + 1);
    const symbol name = m_symbols->get(semantic_name.c_str());
    auto& stride = m_strides[static_cast<std::size_t>(slot)];
    m_elements.push_back(input_element{semantic_name, semantic(*m_symbols, name, semantic_index), format, slot,
                                       stride, per_instance, step_rate});
    stride += size;
}

void input_layout_builder::build(input_layout_desc& out) {
    if (!m_semantic_order.empty()) {
        const auto order_of = [this](const input_element& e) -> const std::int32_t* {
            const auto it = m_semantic_order.find(e.semantic.name.index);
            return it == m_semantic_order.end() ? nullptr : &it->second;
        };
        // Stable, so elements without an order value keep the order they
        // were added in and equal descriptions hash alike.
        std::stable_sort(m_elements.begin(), m_elements.end(),
                         [&](const input_element& a, const input_element& b) {
                             if (a.slot != b.slot) return a.slot < b.slot;
                             const std::int32_t* oa = order_of(a);
                             const std::int32_t* ob = order_of(b);
                             if (!oa || !ob) return oa != nullptr && ob == nullptr;
                             return *oa < *ob;
                         });
        m_strides.fill(0);
        for (input_element& e : m_elements) {
            auto& stride = m_strides[static_cast<std::size_t>(e.slot)];
            e.offset = stride;
            stride += element_size(e.format);
        }
    }

    out.m_elements = std::move(m_elements);
    m_elements.clear();
    out.m_stream_count = m_stream_count;
    out.m_strides.fill(0);
    for (std::int32_t i = 0; i < m_stream_count; ++i)
        out.m_strides[static_cast<std::size_t>(i)] = m_strides[static_cast<std::size_t>(i)];
    out.update_hash();
}

}  // namespace zel::graphics
