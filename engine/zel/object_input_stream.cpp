#include "engine/zel/object_input_stream.hpp"

namespace zel {

void object_input_stream::read_object(std::shared_ptr<internalizable>& out) {
    table_.read_object(*this, out, [this](const std::string& class_name) { return create_object(class_name); });
}

}  // namespace zel
