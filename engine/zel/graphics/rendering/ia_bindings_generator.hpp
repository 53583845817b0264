#pragma once
// The input-assembler bindings of one geometry for one primitive topology:
// its index buffer, first index and base vertex, the vertex buffers it can
// draw from, and, per shader input signature, the vertex buffers chosen to
// feed it (cached by the requested semantics).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {
class device;
class index_buffer;
class input_layout;
class vertex_buffer;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

// One input element a shader asks for.
struct vertex_input_request {
    symbol semantic_name;
    // The interned name with the index appended, as layouts key elements.
    symbol semantic_key;
    std::int32_t semantic_index = 0;
    std::int32_t format = 0;
};

// The vertex buffers that feed one shader signature, with what a command
// list binds of them and the native layout of their combined elements.
struct vertex_stream_binding {
    std::vector<std::shared_ptr<vertex_buffer>> buffers;
    std::vector<afr_native_set> views;
    std::vector<input_layout_desc> layouts;
    std::vector<afr_set<std::uint64_t>> addresses;
    const graphics::input_layout* input_layout = nullptr;
};

class ia_bindings_generator {
public:
    // Request lists longer than this are refused.
    static constexpr std::size_t max_requests = 16;

    ia_bindings_generator(graphics::device& device, symbol_table& symbols, std::int32_t topology);
    ~ia_bindings_generator();
    ia_bindings_generator(const ia_bindings_generator&) = delete;
    ia_bindings_generator& operator=(const ia_bindings_generator&) = delete;

    // The requests of a shader's input signature, without the system
    // values "SV_VertexID" and "SV_InstanceID" (in any letter case).
    std::vector<vertex_input_request> requests_for(const input_layout_desc& signature) const;
    // The binding for a shader's inputs; see the source for the order of
    // choice. Throws graphics_error when a semantic has no buffer or when
    // there are more than max_requests requests; nothing is cached then.
    vertex_stream_binding select_vertex_buffers(const vertex_input_request* requests, std::size_t count);
    vertex_stream_binding select_vertex_buffers(const input_layout_desc& signature);

    // Inserts a buffer unless it is in the set already; the set keeps the
    // order of first insertion.
    void add_vertex_buffer(std::shared_ptr<vertex_buffer> buffer);
    const std::vector<std::shared_ptr<vertex_buffer>>& vertex_buffers() const { return vertex_buffers_; }
    const std::vector<vertex_buffer*>& vertex_buffer_list() const { return flat_buffers_; }

    std::int32_t topology = 4;
    std::shared_ptr<graphics::index_buffer> index_buffer;
    std::int32_t first_index = 0;
    std::int32_t base_vertex = 0;

    std::size_t cached_binding_count() const { return cache_.size(); }

private:
    struct request_list_less {
        bool operator()(const std::vector<vertex_input_request>& a, const std::vector<vertex_input_request>& b) const;
    };

    graphics::device* device_;
    symbol_table* symbols_;
    std::vector<std::shared_ptr<vertex_buffer>> vertex_buffers_;
    std::vector<vertex_buffer*> flat_buffers_;
    std::map<std::vector<vertex_input_request>, vertex_stream_binding, request_list_less> cache_;
};

}  // namespace zel::graphics::rendering
