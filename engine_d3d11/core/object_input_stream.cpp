#include "engine_d3d11/core/object_input_stream.hpp"

namespace zel::inline d3d11 {

const std::string& object_input_stream::read_class_reference() { return table_.read_class(*this); }

void object_input_stream::read_object_reference(std::shared_ptr<internalizable>& out) {
    table_.read_object(*this, out, [this](const std::string& class_name) { return create_object(class_name); });
}

}  // namespace zel::d3d11
