#include "engine/zel/scenestore/parameter_node.hpp"

#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/nesting_guard.hpp"

namespace zel::scenestore {
namespace {

// Parameter trees of real scenes are a few levels deep.
constexpr int max_parameter_depth = 64;
thread_local int parameter_depth = 0;

}  // namespace

parameter_node::parameter_node(std::string name, const std::string& text)
    : name(std::move(name)), value_source(std::make_shared<constant_value_source<std::string>>(text)) {}

void parameter_node::set_source(std::shared_ptr<animatable_value_source_base>&& source) {
    value_source = std::move(source);
    notify(value_source);
}

void parameter_node::set_source(const std::shared_ptr<animatable_value_source_base>& source) {
    value_source = source;
    notify(value_source);
}

void parameter_node::read(chunk_reader& reader, importer_context& context) {
    const nesting_guard depth(parameter_depth, max_parameter_depth, reader, "Parameter nodes nested too deeply");
    while (reader.has_more()) {
        chunk_reader child(reader);
        switch (child.id()) {
            case iff_chunk_id("NAME"):
                name = child.read_string();
                break;
            case iff_chunk_id("VSRC"):
                set_source(animatable_value_source_base::read_record(child, context));
                break;
            case iff_chunk_id("PARN"):
                read_parameter(child, children, context);
                break;
            default:
                break;
        }
        child.close();
    }
}

void parameter_node::write(iff_chunk_writer& writer, exporter_context& context) const {
    {
        iff_chunk_writer name_chunk(writer, iff_chunk_id("NAME"));
        name_chunk.write_string(name);
        name_chunk.end();
    }
    if (value_source) {
        iff_chunk_writer vsrc(writer, iff_chunk_id("VSRC"));
        animatable_value_source_base::write_record(vsrc, value_source, context);
        vsrc.end();
    }
    write_parameters(writer, children, context);
}

void parameter_node::simplify_sources() {
    if (value_source) set_source(value_source->simplified(value_source));
    children.simplify_sources();
}

std::shared_ptr<parameter_node> make_parameter_node() { return std::make_shared<parameter_node>(); }

void read_parameter(chunk_reader& parn, parameter_collection& parameters, importer_context& context) {
    auto node = make_parameter_node();
    node->read(parn, context);
    parameters.insert(parameters.end(), std::move(node));
}

void write_parameters(iff_chunk_writer& parent, const parameter_collection& parameters, exporter_context& context) {
    for (const auto& node : parameters) {
        iff_chunk_writer parn(parent, iff_chunk_id("PARN"));
        node->write(parn, context);
        parn.end();
    }
}

}  // namespace zel::scenestore
