#pragma once
// Transformations by type id: "TRAN" translation, "ROTA" rotation, "RQTN"
// rotation_quaternion, "SCAL" scaling, "MSCL" matrix_scaling, "OSCL"
// oriented_scaling, "CMTN" constant_matrix_transformation, "TSEQ"
// transformation_sequence. A transformation record is one chunk under its
// type id whose content is the kind's child chunks.
#include <cstdint>
#include <memory>

#include "engine/zel/scenestore/transformation.hpp"

namespace zel::scenestore {

// A new transformation of the kind in its default state; another id throws
// any_error "Unsupported transformation type "<id>"".
std::shared_ptr<transformation> make_transformation(std::uint32_t type_id);

// The type id of the object's class; a class of none of the kinds throws
// any_error "No type id defined for <class>, in transformation".
std::uint32_t transformation_type_id(const transformation& object);

// Reads the transformation record that is the parent's next child and
// leaves the stream after it. Records nested in records are bounded in depth.
std::shared_ptr<transformation> read_transformation(chunk_reader& parent, importer_context& context);

// One record: a child chunk under the object's type id holding its content.
// The type id is found before the chunk begins.
void write_transformation(iff_chunk_writer& parent, const transformation& object, exporter_context& context);

}  // namespace zel::scenestore
