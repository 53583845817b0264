#include "sdk/vq_gfx_project/vq_gfx/gpu_work_pool.hpp"

#include "sdk/vq_gfx_project/vq_gfx/not_implemented.hpp"

namespace vq_gfx {

command_buffer* gpu_work_pool::acquire_command_buffer(std::uint32_t) { throw_not_implemented(); }
gpu_work_packet* gpu_work_pool::create_packet(bool, bool) { throw_not_implemented(); }
bool gpu_work_pool::is_complete() const { throw_not_implemented(); }
void gpu_work_pool::wait() { throw_not_implemented(); }
void gpu_work_pool::reset() { throw_not_implemented(); }
void gpu_work_pool::wait_and_reset() { throw_not_implemented(); }
std::string gpu_work_pool::name() const { return {}; }

}  // namespace vq_gfx
