#include "engine/zel/graphics/rendering/ia_bindings_generator.hpp"

#include <algorithm>
#include <strings.h>

#include <boost/format.hpp>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/vertex_buffer.hpp"

namespace zel::graphics::rendering {
namespace {

bool provides(const vertex_buffer& buffer, symbol key) {
    const auto& elements = buffer.layout().m_elements;
    return std::any_of(elements.begin(), elements.end(),
                       [&](const input_element& e) { return e.semantic.indexed_name == key; });
}

bool provides_any(const vertex_buffer& buffer, const std::vector<vertex_input_request>& requests) {
    return std::any_of(requests.begin(), requests.end(),
                       [&](const vertex_input_request& r) { return provides(buffer, r.semantic_key); });
}

// The binding covers the requests: no more buffers than requests, every
// requested key provided, and every buffer needed for at least one key.
bool covers(const vertex_stream_binding& binding, const std::vector<vertex_input_request>& requests) {
    if (binding.buffers.size() > requests.size()) return false;
    for (const vertex_input_request& r : requests)
        if (std::none_of(binding.buffers.begin(), binding.buffers.end(),
                         [&](const std::shared_ptr<vertex_buffer>& b) { return provides(*b, r.semantic_key); }))
            return false;
    return std::all_of(binding.buffers.begin(), binding.buffers.end(),
                       [&](const std::shared_ptr<vertex_buffer>& b) { return provides_any(*b, requests); });
}

}  // namespace

bool ia_bindings_generator::request_list_less::operator()(const std::vector<vertex_input_request>& a,
                                                          const std::vector<vertex_input_request>& b) const {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].semantic_key.index != b[i].semantic_key.index) return a[i].semantic_key.index < b[i].semantic_key.index;
    return false;
}

ia_bindings_generator::ia_bindings_generator(graphics::device& device, symbol_table& symbols, std::int32_t topology)
    : topology(topology), device_(&device), symbols_(&symbols) {}

ia_bindings_generator::~ia_bindings_generator() = default;

std::vector<vertex_input_request> ia_bindings_generator::requests_for(const input_layout_desc& signature) const {
    std::vector<vertex_input_request> out;
    for (const input_element& e : signature.m_elements) {
        if (strcasecmp(e.semantic_name.c_str(), "SV_VertexID") == 0 ||
            strcasecmp(e.semantic_name.c_str(), "SV_InstanceID") == 0)
            continue;
        out.push_back({e.semantic.name, e.semantic.indexed_name, e.semantic.index, e.format});
    }
    return out;
}

vertex_stream_binding ia_bindings_generator::select_vertex_buffers(const input_layout_desc& signature) {
    const std::vector<vertex_input_request> requests = requests_for(signature);
    return select_vertex_buffers(requests.data(), requests.size());
}

vertex_stream_binding ia_bindings_generator::select_vertex_buffers(const vertex_input_request* requests,
                                                                   std::size_t count) {
    // A longer list would not fit the request list the cache keys on.
    if (count > max_requests)
        throw graphics_error(boost::str(boost::format("Too many vertex inputs requested: %1% (at most %2%).") % count %
                                        max_requests));
    std::vector<vertex_input_request> key(requests, requests + count);

    if (auto hit = cache_.find(key); hit != cache_.end()) return hit->second;

    // A binding made for another list that serves this one exactly.
    for (const auto& [other_key, binding] : cache_)
        if (covers(binding, key)) return cache_.emplace(std::move(key), binding).first->second;

    std::vector<std::shared_ptr<vertex_buffer>> chosen;
    for (const vertex_input_request& r : key) {
        if (std::any_of(chosen.begin(), chosen.end(),
                        [&](const std::shared_ptr<vertex_buffer>& b) { return provides(*b, r.semantic_key); }))
            continue;
        auto found = std::find_if(vertex_buffers_.begin(), vertex_buffers_.end(),
                                  [&](const std::shared_ptr<vertex_buffer>& b) { return provides(*b, r.semantic_key); });
        if (found == vertex_buffers_.end())
            throw graphics_error(boost::str(
                boost::format("Vertex buffer with requested semantic not found. Semantic name: %1% index: %2%") %
                symbols_->name(r.semantic_name) % r.semantic_index));
        chosen.push_back(*found);
    }

    vertex_stream_binding binding;
    input_layout_desc combined;
    for (const std::shared_ptr<vertex_buffer>& b : chosen) {
        binding.buffers.push_back(b);
        binding.views.push_back(b->native_buffer());
        binding.layouts.push_back(b->layout());
        binding.addresses.push_back(b->gpu_addresses());
        combined = input_layout_desc::combine(combined, b->layout());
    }
    binding.input_layout = device_->resource_factory().input_layout(combined);
    return cache_.emplace(std::move(key), std::move(binding)).first->second;
}

void ia_bindings_generator::add_vertex_buffer(std::shared_ptr<vertex_buffer> buffer) {
    if (std::find(vertex_buffers_.begin(), vertex_buffers_.end(), buffer) != vertex_buffers_.end()) return;
    vertex_buffers_.push_back(std::move(buffer));
    flat_buffers_.clear();
    for (const auto& b : vertex_buffers_) flat_buffers_.push_back(b.get());
}

}  // namespace zel::graphics::rendering
