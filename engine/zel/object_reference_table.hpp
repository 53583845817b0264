#pragma once
// What an object stream keeps while it reads a graph: the class names and
// the objects met so far, and how deeply new objects nest in the fields of
// other new objects. The engine's object stream and the Direct3D 11
// programs' one share the byte format and this reading; they differ only in
// their object interfaces.
//
// An object reference is a 7-bit number k: below the count of objects read
// so far it names one of them; equal to it, a new object follows (a class
// reference, then the object's own fields). A class reference c likewise
// names a known class, or, equal to their count, introduces a name (a string
// follows). Larger numbers are errors.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/format.hpp>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace zel {

template <class Object>
class object_reference_table {
public:
    // How deeply new objects may nest; deeper data is refused instead of
    // exhausting the stack.
    static constexpr std::size_t max_nesting = 1000;

    // Throws any_error "Invalid class id %1%" with the stream's context.
    const std::string& read_class(data_input_stream& in) {
        const std::uint32_t id = in.read_varint();
        if (id > class_names_.size())
            throw exceptions::any_error(in.context(), (boost::format("Invalid class id %1%") % id).str());
        if (id == class_names_.size()) {
            std::string name;
            in.read_string(name);
            class_names_.push_back(std::move(name));
        }
        return class_names_[id];
    }

    // Sets out to the referenced object. A new one comes from
    // create(class name) (a raw pointer, owned from then on) and is listed
    // before its fields are read with its internalize(in), so references
    // from its own fields resolve to it; an object whose fields fail stays
    // listed. Throws any_error "Invalid object id %1%", "Cannot create an
    // object of class %1%" (create gave null) or "Object graph nested too
    // deeply", with the stream's context.
    template <class Stream, class Create>
    void read_object(Stream& in, std::shared_ptr<Object>& out, Create&& create) {
        const std::uint32_t id = in.read_varint();
        if (id > objects_.size())
            throw exceptions::any_error(in.context(), (boost::format("Invalid object id %1%") % id).str());
        if (id == objects_.size()) {
            const std::string class_name = read_class(in);
            if (nesting_ >= max_nesting) throw exceptions::any_error(in.context(), "Object graph nested too deeply");
            std::shared_ptr<Object> object(create(class_name));
            if (!object)
                throw exceptions::any_error(
                    in.context(), (boost::format("Cannot create an object of class %1%") % class_name).str());
            objects_.push_back(object);
            ++nesting_;
            try {
                object->internalize(in);
            } catch (...) {
                --nesting_;
                throw;
            }
            --nesting_;
        }
        out = objects_[id];
    }

    std::size_t object_count() const { return objects_.size(); }
    std::size_t class_count() const { return class_names_.size(); }

private:
    std::vector<std::string> class_names_;
    std::vector<std::shared_ptr<Object>> objects_;
    std::size_t nesting_ = 0;
};

}  // namespace zel
