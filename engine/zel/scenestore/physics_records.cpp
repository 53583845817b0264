#include "engine/zel/scenestore/physics_records.hpp"

#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/item_references.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"

namespace zel::scenestore {
namespace {

void read_parameters(chunk_reader& reader, parameter_collection& parameters, importer_context& context) {
    while (reader.has_more()) {
        chunk_reader child(reader);
        if (child.id() == iff_chunk_id("PARN")) read_parameter(child, parameters, context);
        child.close();
    }
}

std::uint32_t index_of(const std::weak_ptr<item>& reference, const exporter_context& context) {
    const std::shared_ptr<item> referenced = reference.lock();
    if (!referenced) return 0;
    const auto found = context.item_indices.find(referenced.get());
    return found == context.item_indices.end() ? 0 : found->second;
}

}  // namespace

template <class Record>
std::shared_ptr<Record> read_parameter_record(chunk_reader& reader, importer_context& context) {
    auto record = std::make_shared<Record>();
    read_parameters(reader, record->parameters, context);
    return record;
}

template std::shared_ptr<force> read_parameter_record<force>(chunk_reader&, importer_context&);
template std::shared_ptr<rigid_body> read_parameter_record<rigid_body>(chunk_reader&, importer_context&);
template std::shared_ptr<skeleton> read_parameter_record<skeleton>(chunk_reader&, importer_context&);
template std::shared_ptr<cloth> read_parameter_record<cloth>(chunk_reader&, importer_context&);
template std::shared_ptr<soft_body> read_parameter_record<soft_body>(chunk_reader&, importer_context&);
template std::shared_ptr<destructible_body> read_parameter_record<destructible_body>(chunk_reader&,
                                                                                     importer_context&);
template std::shared_ptr<fluid> read_parameter_record<fluid>(chunk_reader&, importer_context&);
template std::shared_ptr<fluid_emitter> read_parameter_record<fluid_emitter>(chunk_reader&, importer_context&);

std::shared_ptr<rigid_body> read_rigid_body(chunk_reader& reader, importer_context& context) {
    return read_parameter_record<rigid_body>(reader, context);
}

std::shared_ptr<skeleton> read_skeleton(chunk_reader& reader, importer_context& context) {
    return read_parameter_record<skeleton>(reader, context);
}

void write_parameter_record(iff_chunk_writer& writer, const parameter_record& record, exporter_context& context) {
    write_parameters(writer, record.parameters, context);
}

void joint::read(chunk_reader& reader, importer_context& context, std::vector<std::uint32_t>& item_indices) {
    read_item_reference(reader, item_indices);
    read_item_reference(reader, item_indices);
    read_parameters(reader, parameters, context);
}

void joint::write(iff_chunk_writer& writer, exporter_context& context) const {
    for (const auto* reference : {&first_item, &second_item}) {
        iff_chunk_writer iref(writer, iff_chunk_id("IREF"));
        iref.write_uint32(index_of(*reference, context));
        iref.end();
    }
    write_parameters(writer, parameters, context);
}

std::shared_ptr<physics_scene> read_physics_scene(chunk_reader& reader,
                                                  std::map<std::uint32_t, std::shared_ptr<force>>& forces) {
    auto scene = std::make_shared<physics_scene>();
    while (reader.has_more()) {
        chunk_reader child(reader);
        if (child.id() == iff_chunk_id("FREF")) scene->forces.push_back(forces[child.read_uint32()]);
        child.close();
    }
    return scene;
}

std::shared_ptr<constraint> read_constraint(chunk_reader& reader, importer_context& context) {
    auto record = std::make_shared<constraint>();
    record->items = make_weak_item_collection();
    read_item_collection(record->items, reader, context);
    return record;
}

void write_constraint(iff_chunk_writer& writer, const constraint& record, const exporter_context& context) {
    write_item_collection(record.items ? *record.items : weak_item_collection(), writer, context);
}

}  // namespace zel::scenestore
