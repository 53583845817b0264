#pragma once
// Object graphs of the Direct3D 11 programs' converted assets. Each object
// and each class name is written once and referred to by number afterwards;
// the byte format and its reading are the engine core's
// (object_reference_table), over the core's little-endian data stream. This
// tree's objects have an interface of their own.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/object_reference_table.hpp"
namespace zel::inline d3d11 {

class object_input_stream;

class internalizable {
public:
    virtual ~internalizable() = default;
    // Reads the object's own fields, which may hold further references.
    virtual void internalize(object_input_stream& stream) = 0;
};

class object_input_stream : public data_input_stream {
public:
    // How deeply new objects may nest inside the fields of other new
    // objects; deeper data is refused instead of exhausting the stack.
    static constexpr std::size_t max_nesting = object_reference_table<internalizable>::max_nesting;

    explicit object_input_stream(input_stream& source) : data_input_stream(source, 0, false) {}

    // Sets out to the object the next reference denotes, reading it first
    // when it is new. The new object is listed before its fields are read, so
    // references from its own fields resolve to it, and an object whose
    // fields fail to read stays listed. Throws any_error "Invalid object id
    // %1%" / "Invalid class id %1%" (with the stream's context) for numbers
    // past their tables, "Object graph nested too deeply" past max_nesting,
    // and eof_reached when the data ends inside a number or string.
    void read_object_reference(std::shared_ptr<internalizable>& out);
    // The class name the next class reference denotes.
    const std::string& read_class_reference();

    std::size_t object_count() const { return table_.object_count(); }
    std::size_t class_count() const { return table_.class_count(); }

protected:
    // A new object of the named class; the reader of a concrete kind of asset
    // decides. Null throws any_error "Cannot create an object of class %1%".
    virtual internalizable* create_object(const std::string& class_name) = 0;

private:
    object_reference_table<internalizable> table_;
};

}  // namespace zel::d3d11
