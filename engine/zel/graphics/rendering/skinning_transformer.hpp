#pragma once
// The transformer of skinned geometry: each vertex blends up to four of at
// most 64 bone matrices (TransformerConstants at the TRANSFORMER register,
// b3). It has no instanced form.
#include <string>

#include "engine/zel/graphics/feature_level.hpp"
#include "engine/zel/graphics/rendering/transformer.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

class skinning_transformer final : public transformer {
public:
    skinning_transformer(symbol_table& symbols, const feature_level& level);

    // "skinned"
    const std::string& name() const override;
    const shader_fragment& fragment() const override { return vertex_interface_; }
    const shader_fragment& vertex_interface() const { return vertex_interface_; }

private:
    shader_fragment vertex_interface_;
};

}  // namespace zel::graphics::rendering
