#include "engine/zel/graphics/conversion/basic_geometry_input_stream.hpp"

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::graphics::conversion {

basic_geometry_input_stream::basic_geometry_input_stream(bounded_input_stream& file, symbol_table& symbols)
    : object_input_stream(file, 0, true), file_(&file), symbols_(&symbols) {}

std::uint64_t basic_geometry_input_stream::bytes_left() const {
    const std::uint64_t size = file_->size();
    const std::uint64_t at = file_->position();
    return at >= size ? 0 : size - at;
}

internalizable* basic_geometry_input_stream::create_object(const std::string&) {
    return new basic_geometry_internalizer(*symbols_);
}

std::shared_ptr<basic_geometry_internalizer> read_converted_geometry(bounded_input_stream& file,
                                                                      symbol_table& symbols) {
    basic_geometry_input_stream stream(file, symbols);
    std::shared_ptr<internalizable> object;
    stream.read_object(object);
    auto geometry = std::dynamic_pointer_cast<basic_geometry_internalizer>(object);
    if (!geometry) throw exceptions::any_error(file.context(), "Converted geometry file holds no geometry");
    geometry->check_consistency(file.context());
    return geometry;
}

void read_light_map_uv_stream(bounded_input_stream& file, basic_geometry_internalizer& geometry) {
    data_input_stream stream(file, 0, true);
    const std::uint64_t size = file.size();
    const std::uint64_t at = file.position();
    geometry.read_light_map_stream(stream, at >= size ? 0 : size - at);
    geometry.check_consistency(file.context());
}

}  // namespace zel::graphics::conversion
