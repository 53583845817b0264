#pragma once
// An ordered product of other transformations ("TSEQ"): E0 x E1 x ... x
// E(n-1), the last acting first on a point. Identity elements are dropped
// when read.
#include <memory>
#include <vector>

#include "engine/zel/scenestore/transformation.hpp"

namespace zel::scenestore {

class transformation_sequence : public transformation {
public:
    // The identity when empty.
    math::matrix4 evaluate(float time) const override;
    // Each "TRAN" child holds one element record; the simplified elements
    // that are not empty replace the former elements when the record ends.
    void read(chunk_reader& reader, importer_context& context) override;
    void write(iff_chunk_writer& writer, exporter_context& context) const override;
    bool is_animated() const override;
    void multiply_right(math::matrix4& m, float time) const override;

    std::vector<std::shared_ptr<transformation>> elements;
};

}  // namespace zel::scenestore
