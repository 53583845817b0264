#include "engine/zel/scenestore/material.hpp"

#include <limits>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/record_writing.hpp"

namespace zel::scenestore {
namespace {

// The empty material can reach a table (an implicit geometry's "MTRL" 0);
// its name is empty.
std::string quoted_name(const std::shared_ptr<material>& entry) {
    return "\"" + (entry ? entry->name : std::string()) + "\"";
}

}  // namespace

std::uint32_t material_table::add(std::shared_ptr<material> entry) {
    const auto known = indices_.find(entry.get());
    if (known != indices_.end())
        throw exceptions::any_error("Material " + quoted_name(entry) + " already has index " +
                                    std::to_string(known->second));
    if (materials_.size() >= std::numeric_limits<std::uint32_t>::max())
        throw exceptions::any_error("Too many materials!");
    materials_.push_back(std::move(entry));
    const auto index = static_cast<std::uint32_t>(materials_.size());
    indices_.emplace(materials_.back().get(), index);
    return index;
}

std::uint32_t material_table::index_of(const std::shared_ptr<material>& entry) const {
    if (!entry) return 0;
    const auto known = indices_.find(entry.get());
    if (known == indices_.end()) throw exceptions::any_error("Index not found for material " + quoted_name(entry));
    return known->second;
}

std::shared_ptr<material> material_table::at(std::uint32_t index) const {
    if (index == 0) return nullptr;
    if (index > materials_.size())
        throw exceptions::any_error("Invalid material index " + std::to_string(index) + " (max " +
                                    std::to_string(materials_.size()) + ")");
    return materials_[index - 1];
}

std::shared_ptr<material> read_material(chunk_reader& reader, importer_context& context) {
    auto entry = std::make_shared<material>();
    while (reader.has_more()) {
        chunk_reader child(reader);
        if (child.id() == iff_chunk_id("NAME"))
            entry->name = child.read_string();
        else if (child.id() == iff_chunk_id("PARN"))
            read_parameter(child, entry->parameters, context);
        child.close();
    }
    return entry;
}

void write_material(iff_chunk_writer& writer, const material& entry, exporter_context& context) {
    write_string_chunk(writer, iff_chunk_id("NAME"), entry.name);
    write_parameters(writer, entry.parameters, context);
}

std::uint32_t written_material_index(const exporter_context& context, const std::shared_ptr<material>& entry) {
    if (!entry) return 0;
    if (!context.materials) throw exceptions::any_error("Material written without a material table");
    return context.materials->index_of(entry);
}

void fail_invalid_index(std::uint64_t index, std::uint64_t count) {
    throw exceptions::any_error("Invalid index " + std::to_string(index) + " (" + std::to_string(count) +
                                " available)");
}

}  // namespace zel::scenestore
