#include "engine/zel/object_input_stream.hpp"

#include <boost/format.hpp>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel {

void object_input_stream::read_object(std::shared_ptr<internalizable>& out) {
    const std::uint32_t id = read_varint();
    if (id > objects_.size())
        throw exceptions::any_error(context(), (boost::format("Invalid object id %1%") % id).str());
    if (id == objects_.size()) {
        const std::uint32_t class_id = read_varint();
        if (class_id > class_names_.size())
            throw exceptions::any_error(context(), (boost::format("Invalid class id %1%") % class_id).str());
        if (class_id == class_names_.size()) {
            std::string name;
            read_string(name);
            class_names_.push_back(std::move(name));
        }
        std::shared_ptr<internalizable> object(create_object(std::string(class_names_[class_id])));
        if (!object)
            throw exceptions::any_error(
                context(), (boost::format("Cannot create an object of class %1%") % class_names_[class_id]).str());
        if (nesting_ >= max_nesting)
            throw exceptions::any_error(context(), "Object graph nested too deeply");
        // The id is taken before the fields are read, so the fields can refer
        // back to the object itself and to everything that came before it.
        objects_.push_back(object);
        ++nesting_;
        try {
            object->internalize(*this);
        } catch (...) {
            --nesting_;
            throw;
        }
        --nesting_;
    }
    out = objects_[id];
}

}  // namespace zel
