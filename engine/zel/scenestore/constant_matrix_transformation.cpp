#include "engine/zel/scenestore/constant_matrix_transformation.hpp"

#include "engine/zel/iff_chunk.hpp"

namespace zel::scenestore {

void constant_matrix_transformation::read(chunk_reader& reader, importer_context&) {
    while (reader.has_more()) {
        chunk_reader child(reader);
        if (child.id() == iff_chunk_id("CMTN"))
            for (auto& row : matrix.elements)
                for (float& element : row) element = child.read_float();
        child.close();
    }
}

void constant_matrix_transformation::write(iff_chunk_writer& writer, exporter_context&) const {
    iff_chunk_writer cmtn(writer, iff_chunk_id("CMTN"));
    for (const auto& row : matrix.elements)
        for (float element : row) cmtn.write_float(element);
    cmtn.end();
}

}  // namespace zel::scenestore
