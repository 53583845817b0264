#pragma once
// A named scene-store parameter: an optional value source and a collection
// of sub-parameters, read from and written to a "PARN" chunk. A node that
// only groups sub-parameters has no source. Observers are told each source
// installed through set_source. Always held by std::shared_ptr.
#include <memory>
#include <string>

#include "engine/zel/observable.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"

namespace zel::scenestore {

class parameter_node : public animatable_value_source_receiver,
                       public basic_observable<std::shared_ptr<animatable_value_source_base>> {
public:
    // No name, no source, no children.
    parameter_node() = default;
    // A node whose source is a constant text.
    parameter_node(std::string name, const std::string& text);

    // Stores the source, then notifies the observers with it.
    void set_source(std::shared_ptr<animatable_value_source_base>&& source) override;
    void set_source(const std::shared_ptr<animatable_value_source_base>& source) override;

    // Fills the node from the content of its "PARN" chunk: "NAME" the name,
    // "VSRC" the source (through set_source), "PARN" a child appended to
    // `children`; other chunks are skipped. A later "NAME" or "VSRC" wins.
    void read(chunk_reader& reader, importer_context& context);
    // "NAME", then "VSRC" with the source's record when there is a source,
    // then one "PARN" per child, into the node's open "PARN" chunk.
    void write(iff_chunk_writer& writer, exporter_context& context) const;

    // Replaces the source by its simplified form (through set_source), then
    // does the same for every child, depth first.
    void simplify_sources();

    // The collection that holds the node, null while it is in none.
    parameter_collection* owner = nullptr;
    std::string name;
    std::shared_ptr<animatable_value_source_base> value_source;
    parameter_collection children;
};

// A new, empty node.
std::shared_ptr<parameter_node> make_parameter_node();

// A "PARN" record into a collection: the node is read, then inserted at the
// end (a name that is taken is dropped with the collection's warning).
void read_parameter(chunk_reader& parn, parameter_collection& parameters, importer_context& context);
// One "PARN" chunk per node of the collection, in order.
void write_parameters(iff_chunk_writer& parent, const parameter_collection& parameters, exporter_context& context);

}  // namespace zel::scenestore
