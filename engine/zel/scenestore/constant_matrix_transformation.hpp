#pragma once
// A fixed matrix ("CMTN"); the identity until read.
#include "engine/zel/scenestore/transformation.hpp"

namespace zel::scenestore {

class constant_matrix_transformation : public transformation {
public:
    math::matrix4 evaluate(float) const override { return matrix; }
    // A "CMTN" child of 16 floats, row by row; a shorter one fails with the
    // read-past-end error for "CMTN".
    void read(chunk_reader& reader, importer_context& context) override;
    void write(iff_chunk_writer& writer, exporter_context& context) const override;
    bool is_animated() const override { return false; }

    math::matrix4 matrix = math::matrix4::identity();
};

}  // namespace zel::scenestore
