#pragma once
// Scaling along rotated axes ("OSCL"): R x S x transpose(R) with R the
// nested rotation (any transformation kind) and S the scaling of `amount`,
// clamped as plain scaling clamps. A constant one is reduced to a cached
// matrix when simplified.
#include <memory>

#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/amount_transformation.hpp"

namespace zel::scenestore {

class oriented_scaling : public transformation {
public:
    // A record without a "ROTA" child leaves `rotation` empty; evaluating or
    // simplifying such an object throws any_error "Oriented scaling without
    // a rotation", and writing it leaves "ROTA" out.
    math::matrix4 evaluate(float time) const override;
    void read(chunk_reader& reader, importer_context& context) override;
    void write(iff_chunk_writer& writer, exporter_context& context) const override;
    // Only the amount counts, not the rotation.
    bool is_animated() const override;
    // With a constant amount: empty when the rotation simplifies to empty and
    // the amount is (1, 1, 1); otherwise, when the rotation is not animated,
    // caches R x S x transpose(R) of time 0 with S unclamped, which
    // evaluation returns from then on at any time.
    std::shared_ptr<transformation> simplified(const std::shared_ptr<transformation>& self) override;

    std::shared_ptr<transformation> rotation;
    animatable_value<math::vector<float, 3>> amount;
    math::matrix4 cached_matrix = math::matrix4::identity();
    bool has_cached_matrix = false;

private:
    const transformation& checked_rotation() const;
};

}  // namespace zel::scenestore
