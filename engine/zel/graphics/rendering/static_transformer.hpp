#pragma once
// The transformer of geometry that moves as one rigid object: one
// object-to-world matrix from the item's frame, in a constant buffer
// (TransformerConstants at the TRANSFORMER register, b3) or, for instanced
// drawing, in a per-instance vertex stream.
#include <string>

#include "engine/zel/graphics/feature_level.hpp"
#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/graphics/rendering/transformer.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

class static_transformer final : public transformer {
public:
    // The feature level picks the shading language; every level this
    // program runs on takes the HLSL texts.
    static_transformer(symbol_table& symbols, const feature_level& level);

    const std::string& name() const override;
    const shader_fragment& fragment() const override { return vertex_interface_; }
    const shader_fragment& vertex_interface() const { return vertex_interface_; }
    const shader_fragment& instanced_vertex_interface() const override { return instanced_vertex_interface_; }
    // LocalToWorldMatrix 0-3, PreviousLocalToWorldMatrix 0-3 and
    // NormalMatrix 0-2 in stream 0, per instance; the geometry items'
    // transformation buffers copy it.
    const input_layout_desc& instance_layout() const { return instance_layout_; }

private:
    shader_fragment vertex_interface_;
    shader_fragment instanced_vertex_interface_;
    input_layout_desc instance_layout_;
};

// Text shared by both transformers: the 3x3 inverse by cofactors.
extern const char* const inverse_3x3_function;

}  // namespace zel::graphics::rendering
