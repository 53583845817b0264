#include "engine/zel/scenestore/transformation_factory.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/constant_matrix_transformation.hpp"
#include "engine/zel/scenestore/matrix_scaling.hpp"
#include "engine/zel/scenestore/nesting_guard.hpp"
#include "engine/zel/scenestore/oriented_scaling.hpp"
#include "engine/zel/scenestore/rotation.hpp"
#include "engine/zel/scenestore/rotation_quaternion.hpp"
#include "engine/zel/scenestore/scaling.hpp"
#include "engine/zel/scenestore/transformation_sequence.hpp"
#include "engine/zel/scenestore/translation.hpp"
#include "engine/zel/type_name.hpp"

namespace zel::scenestore {
namespace {

// Sequences and oriented scalings nest other records; real placements are
// a few levels deep.
constexpr int max_transformation_depth = 64;
thread_local int transformation_depth = 0;

template <class Kind>
bool is(const transformation& object) {
    return dynamic_cast<const Kind*>(&object) != nullptr;
}

}  // namespace

std::shared_ptr<transformation> make_transformation(std::uint32_t type_id) {
    switch (type_id) {
        case iff_chunk_id("CMTN"):
            return std::make_shared<constant_matrix_transformation>();
        case iff_chunk_id("MSCL"):
            return std::make_shared<matrix_scaling>();
        case iff_chunk_id("OSCL"):
            return std::make_shared<oriented_scaling>();
        case iff_chunk_id("ROTA"):
            return std::make_shared<rotation>();
        case iff_chunk_id("RQTN"):
            return std::make_shared<rotation_quaternion>();
        case iff_chunk_id("SCAL"):
            return std::make_shared<scaling>();
        case iff_chunk_id("TRAN"):
            return std::make_shared<translation>();
        case iff_chunk_id("TSEQ"):
            return std::make_shared<transformation_sequence>();
        default:
            throw exceptions::any_error("Unsupported transformation type \"" + iff_chunk_id_text(type_id) + "\"");
    }
}

std::uint32_t transformation_type_id(const transformation& object) {
    // In this order, so that a class derived from a kind takes the first
    // kind it derives from.
    if (is<transformation_sequence>(object)) return iff_chunk_id("TSEQ");
    if (is<rotation_quaternion>(object)) return iff_chunk_id("RQTN");
    if (is<translation>(object)) return iff_chunk_id("TRAN");
    if (is<scaling>(object)) return iff_chunk_id("SCAL");
    if (is<constant_matrix_transformation>(object)) return iff_chunk_id("CMTN");
    if (is<oriented_scaling>(object)) return iff_chunk_id("OSCL");
    if (is<rotation>(object)) return iff_chunk_id("ROTA");
    if (is<matrix_scaling>(object)) return iff_chunk_id("MSCL");
    throw exceptions::any_error("No type id defined for " + type_name(typeid(object)) + ", in transformation");
}

std::shared_ptr<transformation> read_transformation(chunk_reader& parent, importer_context& context) {
    const nesting_guard depth(transformation_depth, max_transformation_depth, parent,
                              "Transformation records nested too deeply");
    chunk_reader record(parent);
    std::shared_ptr<transformation> object;
    try {
        object = make_transformation(record.id());
    } catch (exceptions::any_error& e) {
        e.add_context(record.stream().context());
        throw;
    }
    object->read(record, context);
    record.close();
    return object;
}

void write_transformation(iff_chunk_writer& parent, const transformation& object, exporter_context& context) {
    const std::uint32_t id = transformation_type_id(object);
    iff_chunk_writer record(parent, id);
    object.write(record, context);
    record.end();
}

}  // namespace zel::scenestore
