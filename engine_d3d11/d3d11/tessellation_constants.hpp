#pragma once
// The constant block of tessellated, displacement-mapped geometry: eight
// floats placed by the shader packing rule in a 48-byte dynamic constant
// buffer, written through a basic constant buffer.
#include <cstdint>
#include <memory>

#include "engine_d3d11/d3d11/constant_buffer.hpp"

namespace zel::inline d3d11 {

class resource_factory;

// Names interned in the factory's symbol table. A failed buffer creation
// throws the device layer's function_error.
std::shared_ptr<basic_constant_buffer> make_tessellation_constants(const resource_factory& factory);

// How the detail tessellation keeps the block, under the name
// "DetailTessellationConstants".
struct detail_tessellation_constants {
    static constexpr const char* name = "DetailTessellationConstants";

    explicit detail_tessellation_constants(const resource_factory& factory)
        : buffer(make_tessellation_constants(factory)) {}
    ~detail_tessellation_constants() { attached.reset(); }

    std::shared_ptr<basic_constant_buffer> buffer;
    std::uint64_t word = 0;
    std::shared_ptr<void> attached;
};

}  // namespace zel::d3d11
