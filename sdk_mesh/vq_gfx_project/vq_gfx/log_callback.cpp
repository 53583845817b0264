#include "sdk_mesh/vq_gfx_project/vq_gfx/log_callback.hpp"

#include "sdk/vq_shared/debugger_log.hpp"

namespace vq_gfx {
inline namespace mesh {

log_function log_callback = &log_to_debugger;

}  // namespace mesh
}  // namespace vq_gfx
