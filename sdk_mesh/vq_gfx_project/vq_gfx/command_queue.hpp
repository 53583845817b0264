#pragma once
// A native queue of one kind, as pools and the backend's accessors hand it
// out.
#include "sdk_mesh/vq_gfx_project/vq_gfx/backend_types.hpp"

namespace vq_gfx {
inline namespace mesh {

class command_queue {
public:
    virtual ~command_queue() = default;
    // The base throws std::logic_error "Not implemented" (capital N, unlike
    // every other default of this build).
    virtual queue_type type() const;
};

}  // namespace mesh
}  // namespace vq_gfx
