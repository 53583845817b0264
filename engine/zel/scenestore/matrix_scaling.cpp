#include "engine/zel/scenestore/matrix_scaling.hpp"

namespace zel::scenestore {

math::matrix4 matrix_scaling::evaluate(float time) const {
    math::matrix4 m = math::matrix4::identity();
    for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = elements[i].value(time);
    return m;
}

void matrix_scaling::read(chunk_reader& reader, importer_context& context) {
    while (reader.has_more()) {
        chunk_reader child(reader);
        if (child.id() == iff_chunk_id("AMNT"))
            for (auto& element : elements) read_amount(child, element, context);
        child.close();
    }
}

void matrix_scaling::write(iff_chunk_writer& writer, exporter_context& context) const {
    iff_chunk_writer amnt(writer, iff_chunk_id("AMNT"));
    for (const auto& element : elements) animatable_value_source_base::write_record(amnt, element.source(), context);
    amnt.end();
}

bool matrix_scaling::is_animated() const {
    for (const auto& element : elements)
        if (!element.source()->is_constant()) return true;
    return false;
}

}  // namespace zel::scenestore
