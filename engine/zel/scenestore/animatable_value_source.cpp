#include "engine/zel/scenestore/animatable_value_source.hpp"

#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/cubic_bezier_sequence_value_source.hpp"
#include "engine/zel/scenestore/item_collection_value_source.hpp"
#include "engine/zel/scenestore/nesting_guard.hpp"
#include "engine/zel/scenestore/non_uniform_linear_sample_sequence_value_source.hpp"
#include "engine/zel/scenestore/non_uniform_sample_sequence_value_source.hpp"
#include "engine/zel/scenestore/uniform_wavelet_sample_sequence_value_source.hpp"
#include "engine/zel/scenestore/vector_value_source.hpp"
#include "engine/zel/type_name.hpp"

namespace zel::scenestore {
namespace {

using source_ptr = std::shared_ptr<animatable_value_source_base>;

struct kind {
    std::uint32_t id;
    std::type_index type;
    source_ptr (*make)();
};

template <class S>
kind kind_of(const char (&id)[5]) {
    return {iff_chunk_id(id), std::type_index(typeid(S)), [] { return source_ptr(std::make_shared<S>()); }};
}

// Every value-source kind that the file can name, by its type id.
const std::vector<kind>& kinds() {
    static const std::vector<kind> table = {
        kind_of<constant_value_source<bool>>("COB1"),
        kind_of<constant_value_source<int>>("COI1"),
        kind_of<constant_value_source<math::vector<int, 2>>>("COI2"),
        kind_of<constant_value_source<math::vector<int, 3>>>("COI3"),
        kind_of<constant_value_source<math::vector<int, 4>>>("COI4"),
        kind_of<constant_value_source<unsigned int>>("COU1"),
        kind_of<constant_value_source<float>>("COF1"),
        kind_of<constant_value_source<math::vector<float, 2>>>("COF2"),
        kind_of<constant_value_source<math::vector<float, 3>>>("COF3"),
        kind_of<constant_value_source<math::vector<float, 4>>>("COF4"),
        kind_of<constant_value_source<std::string>>("COST"),
        kind_of<vector_value_source<bool, 2>>("VEB2"),
        kind_of<vector_value_source<bool, 3>>("VEB3"),
        kind_of<vector_value_source<bool, 4>>("VEB4"),
        kind_of<vector_value_source<int, 2>>("VEI2"),
        kind_of<vector_value_source<int, 3>>("VEI3"),
        kind_of<vector_value_source<int, 4>>("VEI4"),
        kind_of<vector_value_source<unsigned int, 2>>("VEU2"),
        kind_of<vector_value_source<unsigned int, 3>>("VEU3"),
        kind_of<vector_value_source<unsigned int, 4>>("VEU4"),
        kind_of<vector_value_source<float, 2>>("VEF2"),
        kind_of<vector_value_source<float, 3>>("VEF3"),
        kind_of<vector_value_source<float, 4>>("VEF4"),
        kind_of<non_uniform_sample_sequence_value_source<bool>>("NSB1"),
        kind_of<non_uniform_sample_sequence_value_source<int>>("NSI1"),
        kind_of<non_uniform_sample_sequence_value_source<unsigned int>>("NSU1"),
        kind_of<non_uniform_sample_sequence_value_source<float>>("NSF1"),
        kind_of<non_uniform_linear_sample_sequence_value_source<float>>("LSF1"),
        kind_of<cubic_bezier_sequence_value_source<float>>("CBF1"),
        kind_of<uniform_cubic_wavelet_float_source>("UCWF"),
        kind_of<item_collection_value_source>("ICOL"),
    };
    return table;
}

const std::unordered_map<std::uint32_t, const kind*>& kinds_by_id() {
    static const auto map = [] {
        std::unordered_map<std::uint32_t, const kind*> m;
        for (const kind& k : kinds()) m.emplace(k.id, &k);
        return m;
    }();
    return map;
}

const std::unordered_map<std::type_index, const kind*>& kinds_by_type() {
    static const auto map = [] {
        std::unordered_map<std::type_index, const kind*> m;
        for (const kind& k : kinds()) m.emplace(k.type, &k);
        return m;
    }();
    return map;
}

// Records nest only through composite kinds, each level at least one chunk
// header deep; far fewer levels than a file could claim fit on the stack.
constexpr int max_record_depth = 64;
thread_local int record_depth = 0;

}  // namespace

source_ptr animatable_value_source_base::create(std::uint32_t type_id) {
    const auto& by_id = kinds_by_id();
    const auto found = by_id.find(type_id);
    if (found == by_id.end())
        throw exceptions::any_error("Unsupported animatable value source type \"" + iff_chunk_id_text(type_id) + "\"");
    return found->second->make();
}

std::uint32_t animatable_value_source_base::type_id(const source_ptr& source) {
    if (!source) throw exceptions::any_error("No type id defined for an empty source, in animatable_value_source_base");
    const animatable_value_source_base& object = *source;
    const auto& by_type = kinds_by_type();
    const auto found = by_type.find(std::type_index(typeid(object)));
    if (found == by_type.end())
        throw exceptions::any_error("No type id defined for " + type_name(typeid(object)) +
                                    ", in animatable_value_source_base");
    return found->second->id;
}

source_ptr animatable_value_source_base::read_record(chunk_reader& enclosing, importer_context& context,
                                                     acceptor accept) {
    const nesting_guard depth(record_depth, max_record_depth, enclosing, "Value source records nested too deeply");
    chunk_reader record(enclosing);
    source_ptr source;
    try {
        source = create(record.id());
    } catch (exceptions::any_error& e) {
        e.add_context(record.stream().context());
        throw;
    }
    if (accept) accept(source);
    source->read(record, context);
    record.close();
    return source;
}

void animatable_value_source_base::write_record(iff_chunk_writer& parent, const source_ptr& source,
                                                exporter_context& context) {
    const std::uint32_t id = type_id(source);
    iff_chunk_writer record(parent, id);
    source->write(record, context);
    record.end();
}

}  // namespace zel::scenestore
