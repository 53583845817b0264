#pragma once
// Per-element data of a scene-store mesh: a named map from a point, corner or
// polygon to one to four floats ("FLT1" to "FLT4"). What the data means
// (position, normal, texture coordinate, ...) is given by the map's name
// alone. A map need not hold a value for every element, and may hold two for
// one (find then gives one of them).
//
// Payload in a mesh record: u32 count n, n u32 element indices, n values.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/block_reading.hpp"
#include "engine/zel/scenestore/importer_context.hpp"
#include "engine/zel/scenestore/material.hpp"

namespace zel::scenestore {

class point;
class corner;
class polygon;

// `ElementPtr` is point*, corner* or polygon*.
template <class ElementPtr>
class attribute_map_base {
public:
    using element_type = std::remove_pointer_t<ElementPtr>;
    // The mesh writer's numbering of the elements it writes.
    using numbering = std::map<const element_type*, std::uint32_t>;

    virtual ~attribute_map_base() = default;
    // Consumers compare this before treating the map as one of a value type.
    virtual const std::type_info& value_type() const = 0;
    // Replaces the content by the payload; `table` turns file indices into
    // elements.
    virtual void read(chunk_reader& reader, const std::vector<ElementPtr>& table) = 0;
    // The payload with the numbering's indices, in their order. An entry for
    // an element the numbering lacks throws any_error: such an entry cannot
    // be written back, and dropping it would lose data without a word.
    virtual void write(iff_chunk_writer& writer, const numbering& numbers) const = 0;
    // True when neither map has a value (this one for a, `other` for b), or
    // both have equal values; NaN components never make values differ. A
    // map of another value type has no comparable value.
    virtual bool values_equal(ElementPtr a, const attribute_map_base& other, ElementPtr b) const = 0;
    // Entries held.
    virtual std::size_t size() const = 0;

protected:
    attribute_map_base() = default;
    attribute_map_base(const attribute_map_base&) = default;
    attribute_map_base& operator=(const attribute_map_base&) = default;
};

namespace detail {

template <class Value>
struct attribute_value_traits {
    static constexpr int components = Value::size;
    static float component(const Value& v, int i) { return v[static_cast<std::size_t>(i)]; }
    static Value from(const float* f) {
        Value v;
        for (int i = 0; i < components; ++i) v[static_cast<std::size_t>(i)] = f[i];
        return v;
    }
};

template <>
struct attribute_value_traits<float> {
    static constexpr int components = 1;
    static float component(float v, int) { return v; }
    static float from(const float* f) { return *f; }
};

}  // namespace detail

template <class ElementPtr, class Value>
class attribute_map : public attribute_map_base<ElementPtr> {
public:
    using base = attribute_map_base<ElementPtr>;
    using traits = detail::attribute_value_traits<Value>;
    using entry = std::pair<ElementPtr, Value>;

    const std::type_info& value_type() const override { return typeid(Value); }

    // The element's entry (the first of equal ones when sorted), or null.
    const entry* find(ElementPtr element) const {
        if (sorted_) {
            const auto at = std::lower_bound(entries_.begin(), entries_.end(), element, element_before);
            return at != entries_.end() && at->first == element ? &*at : nullptr;
        }
        const auto at = std::find_if(entries_.begin(), entries_.end(),
                                     [element](const entry& e) { return e.first == element; });
        return at != entries_.end() ? &*at : nullptr;
    }

    // A copy of the element's value (the entry find gives), or nothing.
    std::optional<Value> value(ElementPtr element) const {
        const entry* found = find(element);
        if (!found) return std::nullopt;
        return found->second;
    }

    void read(chunk_reader& reader, const std::vector<ElementPtr>& table) override {
        const std::uint32_t count = reader.read_uint32();
        // Both blocks are judged against the chunk before either is sized.
        require_block(reader, std::uint64_t{count} * (4 + 4 * traits::components));
        std::vector<std::uint32_t> indices;
        std::vector<float> values;
        read_uint32_block(reader, count, indices);
        read_float_block(reader, std::uint64_t{count} * traits::components, values);
        entries_.clear();
        entries_.reserve(count);
        sorted_ = false;
        filling_ = true;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (indices[i] >= table.size()) {
                entries_.clear();
                filling_ = false;
                fail_invalid_index(indices[i], table.size());
            }
            entries_.emplace_back(table[indices[i]], traits::from(values.data() + std::size_t{i} * traits::components));
        }
        std::sort(entries_.begin(), entries_.end(),
                  [](const entry& a, const entry& b) { return std::less<ElementPtr>()(a.first, b.first); });
        sorted_ = true;
        filling_ = false;
    }

    void write(iff_chunk_writer& writer, const typename base::numbering& numbers) const override {
        // Every number is looked up before the first byte, so a refused map
        // leaves no partial payload. Entries go out in the order of their
        // numbers rather than of their addresses, so the same mesh always
        // gives the same bytes.
        std::vector<std::pair<std::uint32_t, const entry*>> numbered;
        numbered.reserve(entries_.size());
        for (const entry& e : entries_) {
            const auto number = numbers.find(e.first);
            if (number == numbers.end())
                throw exceptions::any_error("Attribute map entry for an element outside the mesh");
            numbered.emplace_back(number->second, &e);
        }
        std::stable_sort(numbered.begin(), numbered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        writer.write_uint32(static_cast<std::uint32_t>(numbered.size()));
        for (const auto& [number, e] : numbered) writer.write_uint32(number);
        for (const auto& [number, e] : numbered)
            for (int i = 0; i < traits::components; ++i) writer.write_float(traits::component(e->second, i));
    }

    bool values_equal(ElementPtr a, const base& other, ElementPtr b) const override {
        const entry* mine = find(a);
        const auto* typed = dynamic_cast<const attribute_map*>(&other);
        const entry* theirs = typed ? typed->find(b) : nullptr;
        if (!mine || !theirs) return !mine && !theirs;
        for (int i = 0; i < traits::components; ++i) {
            const float x = traits::component(mine->second, i);
            const float y = traits::component(theirs->second, i);
            if (x < y || y < x) return false;
        }
        return true;
    }

    std::size_t size() const override { return entries_.size(); }
    const std::vector<entry>& entries() const { return entries_; }
    bool sorted() const { return sorted_; }

    // Appends an entry; the map is no longer known to be sorted.
    void add(ElementPtr element, const Value& value) {
        entries_.emplace_back(element, value);
        sorted_ = entries_.size() <= 1;
    }

private:
    static bool element_before(const entry& e, ElementPtr element) { return std::less<ElementPtr>()(e.first, element); }

    std::vector<entry> entries_;
    // A new map is empty and so sorted.
    bool sorted_ = true;
    // Set while a read fills the entries.
    bool filling_ = false;
};

template <class ElementPtr>
using attribute_map_ptr = std::shared_ptr<attribute_map_base<ElementPtr>>;

// Empty maps by value type id ("FLT1" to "FLT4"); another id throws any_error
// "Unsupported attribute map type "<id>"".
attribute_map_ptr<point*> make_point_attribute_map(std::uint32_t type_id);
attribute_map_ptr<corner*> make_corner_attribute_map(std::uint32_t type_id);
attribute_map_ptr<polygon*> make_polygon_attribute_map(std::uint32_t type_id);

// The value type id of a map's class; a class of none of the twelve throws
// any_error "No type id defined for <class>, in attribute_map_base".
std::uint32_t point_attribute_map_type_id(const attribute_map_base<point*>& map);
std::uint32_t corner_attribute_map_type_id(const attribute_map_base<corner*>& map);
std::uint32_t polygon_attribute_map_type_id(const attribute_map_base<polygon*>& map);

}  // namespace zel::scenestore
