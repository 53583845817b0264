#pragma once
// The object stream converted geometry files are read with: big-endian,
// and whatever class name the file gives, the object is a new
// basic_geometry_internalizer over the stream's symbol table.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/conversion/basic_geometry_internalizer.hpp"
#include "engine/zel/input_stream.hpp"
#include "engine/zel/object_input_stream.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::conversion {

class basic_geometry_input_stream : public object_input_stream {
public:
    // Byte swapping on: every number in the file is big-endian.
    basic_geometry_input_stream(bounded_input_stream& file, symbol_table& symbols);

    // What the file still holds; the internalizer bounds its counts by it.
    std::uint64_t bytes_left() const;

    symbol_table& symbols() const { return *symbols_; }

protected:
    internalizable* create_object(const std::string& class_name) override;

private:
    bounded_input_stream* file_;
    symbol_table* symbols_;
};

// Reads the one object of a converted geometry file and refuses (any_error
// naming the file) data its users would read out of bounds.
std::shared_ptr<basic_geometry_internalizer> read_converted_geometry(bounded_input_stream& file,
                                                                      symbol_table& symbols);

// Appends the stream of a light-map UV stream file to `geometry` and checks
// the result like read_converted_geometry does.
void read_light_map_uv_stream(bounded_input_stream& file, basic_geometry_internalizer& geometry);

}  // namespace zel::graphics::conversion
