#include "engine/zel/scenestore/oriented_scaling.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/scenestore/scaling.hpp"
#include "engine/zel/scenestore/transformation_factory.hpp"

namespace zel::scenestore {
namespace {

math::matrix4 transposed(const math::matrix4& m) {
    math::matrix4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t[r][c] = m[c][r];
    return t;
}

math::matrix4 rotated_scaling(const math::matrix4& r, const math::vector<float, 3>& factors) {
    return math::multiply(math::multiply(r, scaling::diagonal(factors)), transposed(r));
}

}  // namespace

const transformation& oriented_scaling::checked_rotation() const {
    if (!rotation) throw exceptions::any_error("Oriented scaling without a rotation");
    return *rotation;
}

math::matrix4 oriented_scaling::evaluate(float time) const {
    if (has_cached_matrix) return cached_matrix;
    return rotated_scaling(checked_rotation().evaluate(time), scaling::clamped(amount.value(time)));
}

void oriented_scaling::read(chunk_reader& reader, importer_context& context) {
    while (reader.has_more()) {
        chunk_reader child(reader);
        if (child.id() == iff_chunk_id("ROTA"))
            rotation = read_transformation(child, context);
        else if (child.id() == iff_chunk_id("AMNT"))
            read_amount(child, amount, context);
        child.close();
    }
}

void oriented_scaling::write(iff_chunk_writer& writer, exporter_context& context) const {
    if (rotation) {
        iff_chunk_writer rota(writer, iff_chunk_id("ROTA"));
        write_transformation(rota, *rotation, context);
        rota.end();
    }
    iff_chunk_writer amnt(writer, iff_chunk_id("AMNT"));
    animatable_value_source_base::write_record(amnt, amount.source(), context);
    amnt.end();
}

bool oriented_scaling::is_animated() const { return !amount.source()->is_constant(); }

std::shared_ptr<transformation> oriented_scaling::simplified(const std::shared_ptr<transformation>& self) {
    if (!amount.source()->is_constant()) return self;
    const transformation& r = checked_rotation();
    const math::vector<float, 3> factors = amount.value(0.0f);
    if (!rotation->simplified(rotation) && factors == math::vector<float, 3>{{1.0f, 1.0f, 1.0f}}) return nullptr;
    if (!r.is_animated()) {
        cached_matrix = rotated_scaling(r.evaluate(0.0f), factors);
        has_cached_matrix = true;
    }
    return self;
}

}  // namespace zel::scenestore
