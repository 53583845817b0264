#include "engine_d3d11/core/object_input_stream.hpp"

#include <boost/format.hpp>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel {
inline namespace d3d11 {

const std::string& object_input_stream::read_class_reference() {
    const std::uint32_t id = read_varint();
    if (id > class_names_.size())
        throw exceptions::any_error(context(), (boost::format("Invalid class id %1%") % id).str());
    if (id == class_names_.size()) {
        std::string name;
        read_string(name);
        class_names_.push_back(std::move(name));
    }
    return class_names_[id];
}

void object_input_stream::read_object_reference(std::shared_ptr<internalizable>& out) {
    const std::uint32_t id = read_varint();
    if (id > objects_.size())
        throw exceptions::any_error(context(), (boost::format("Invalid object id %1%") % id).str());
    if (id == objects_.size()) {
        const std::string class_name = read_class_reference();
        if (nesting_ >= max_nesting) throw exceptions::any_error(context(), "Object graph nested too deeply");
        std::shared_ptr<internalizable> object(create_object(class_name));
        if (!object)
            throw exceptions::any_error(context(),
                                        (boost::format("Cannot create an object of class %1%") % class_name).str());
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

}  // namespace d3d11
}  // namespace zel
