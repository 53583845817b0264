#pragma once
// A 3x3 linear part given element by element ("MSCL"), each element an
// animated float: m00, m01, m02, m10, ..., m22. Not clamped.
#include <array>

#include "engine/zel/scenestore/amount_transformation.hpp"

namespace zel::scenestore {

class matrix_scaling : public transformation {
public:
    math::matrix4 evaluate(float time) const override;
    // "AMNT" holds nine value-source records in element order.
    void read(chunk_reader& reader, importer_context& context) override;
    void write(iff_chunk_writer& writer, exporter_context& context) const override;
    bool is_animated() const override;

    std::array<animatable_value<float>, 9> elements;
};

}  // namespace zel::scenestore
