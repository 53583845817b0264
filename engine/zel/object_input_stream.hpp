#pragma once
// Rebuilds a graph of shared objects from a stream. Each reference is an
// object id; a new id is followed by a class id (a new class id by the class
// name) and then by the object's own fields.
#include <memory>
#include <string>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/object_reference_table.hpp"

namespace zel {

class object_input_stream;

class internalizable {
public:
    virtual ~internalizable() = default;
    // Reads the object's own fields, which may contain further references.
    virtual void internalize(object_input_stream& stream) = 0;
};

class object_input_stream : public data_input_stream {
public:
    // How deeply new objects may nest inside the fields of other new objects;
    // stream data beyond it is rejected instead of exhausting the stack.
    static constexpr std::size_t max_nesting = object_reference_table<internalizable>::max_nesting;

    object_input_stream(input_stream& source, std::int32_t version, bool swap_bytes)
        : data_input_stream(source, version, swap_bytes) {}

    // Replaces what out held by the referenced object. Throws any_error
    // "Invalid object id %1%" / "Invalid class id %1%" for ids beyond their
    // tables.
    void read_object(std::shared_ptr<internalizable>& out);

protected:
    // A new object for the class name; the derived reader decides.
    virtual internalizable* create_object(const std::string& class_name) = 0;

private:
    object_reference_table<internalizable> table_;
};

}  // namespace zel
