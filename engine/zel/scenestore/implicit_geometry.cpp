#include "engine/zel/scenestore/implicit_geometry.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/record_writing.hpp"

namespace zel::scenestore {

void implicit_geometry::collect_materials(material_table& table) const {
    for (const auto& entry : materials) table.add(entry);
}

void implicit_geometry::read(chunk_reader& reader, importer_context& context) {
    while (reader.has_more()) {
        chunk_reader child(reader);
        switch (child.id()) {
            case iff_chunk_id("TYPE"):
                type = child.read_string();
                break;
            case iff_chunk_id("PARN"):
                read_parameter(child, parameters, context);
                break;
            case iff_chunk_id("MTRL"): {
                const std::uint32_t index = child.read_uint32();
                if (!context.materials) throw exceptions::any_error("Implicit geometry read without a material table");
                materials.add(context.materials->at(index));
                break;
            }
            default:
                break;
        }
        child.close();
    }
}

void implicit_geometry::write(iff_chunk_writer& writer, exporter_context& context) const {
    write_string_chunk(writer, iff_chunk_id("TYPE"), type);
    write_parameters(writer, parameters, context);
    for (const auto& entry : materials)
        write_uint32_chunk(writer, iff_chunk_id("MTRL"), written_material_index(context, entry));
}

}  // namespace zel::scenestore
