#pragma once
// The scene's participating medium as the lighting passes and the material
// shaders see it: HLSL text to include, a constant block and its per-frame
// update, upload and binding. Which medium a scene has stays hidden behind
// this interface.
#include <cstdint>
#include <span>
#include <string>

#include "engine/zel/graphics/shader_constant_table.hpp"

namespace zel::graphics {
class command_list;
class gpu_stream;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

class view;

// The two HLSL texts a medium gives the lighting shaders: declarations
// (types and prototypes) first, definitions second.
struct medium_shader {
    std::string declarations;
    std::string definitions;
};

class medium {
public:
    virtual ~medium() = default;
    virtual void update(float time, view& camera) = 0;
    // Writes this frame's constant block into the stream.
    virtual void upload_constants(gpu_stream& stream) = 0;
    virtual const medium_shader& shader() const = 0;
    virtual bool is_active() const = 0;
    // (constant symbol, updater) pairs sorted by symbol index; empty for a
    // medium without constants.
    virtual std::span<const shader_constant_table::entry> constant_updaters() = 0;
    // Sets this frame's block as the root constant-buffer view at the index.
    virtual void bind_constants(command_list& list, std::int32_t root_index) = 0;
    // The tag material shader variant names carry.
    virtual const char* name() const = 0;
};

}  // namespace zel::graphics::rendering
