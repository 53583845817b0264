#include "engine/zel/graphics/shading_program.hpp"

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

shading_program::shading_program(device& device, stage_slots stages, std::string name,
                                 stream_output_declaration stream_output)
    : device_(&device), stages_(std::move(stages)), name_(std::move(name)), stream_output_(std::move(stream_output)) {
    // The native declaration has room for this many entries only.
    ZEL_GRAPHICS_CHECK(stream_output_.entries.size() <= stream_output_declaration::max_entries);
}

}  // namespace zel::graphics
