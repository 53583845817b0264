#include "engine/zel/scenestore/transformation_sequence.hpp"

#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/transformation_factory.hpp"

namespace zel::scenestore {

math::matrix4 transformation_sequence::evaluate(float time) const {
    if (elements.empty()) return math::matrix4::identity();
    // Built in place from the last element: each earlier one multiplies from
    // the left, which a translation does by touching three elements.
    math::matrix4 m = elements.back()->evaluate(time);
    for (auto e = elements.rbegin() + 1; e != elements.rend(); ++e) (*e)->multiply_left(m, time);
    return m;
}

void transformation_sequence::read(chunk_reader& reader, importer_context& context) {
    std::vector<std::shared_ptr<transformation>> read;
    while (reader.has_more()) {
        chunk_reader child(reader);
        if (child.id() == iff_chunk_id("TRAN")) {
            const std::shared_ptr<transformation> element = read_transformation(child, context);
            if (auto kept = element->simplified(element)) read.push_back(std::move(kept));
        }
        child.close();
    }
    elements = std::move(read);
}

void transformation_sequence::write(iff_chunk_writer& writer, exporter_context& context) const {
    for (const auto& element : elements) {
        iff_chunk_writer tran(writer, iff_chunk_id("TRAN"));
        write_transformation(tran, *element, context);
        tran.end();
    }
}

bool transformation_sequence::is_animated() const {
    for (const auto& element : elements)
        if (element->is_animated()) return true;
    return false;
}

void transformation_sequence::multiply_right(math::matrix4& m, float time) const {
    for (const auto& element : elements) element->multiply_right(m, time);
}

}  // namespace zel::scenestore
