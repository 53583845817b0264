#include "sdk/vq_gfx_project/vq_gfx/gpu_work_manager.hpp"

#include "sdk/vq_gfx_project/vq_gfx/not_implemented.hpp"

namespace vq_gfx {

gpu_work_pool* gpu_work_manager::create_pool(command_queue&, std::uint32_t, std::uint32_t, bool) {
    throw_not_implemented();
}
void gpu_work_manager::destroy_pool(gpu_work_pool*) { throw_not_implemented(); }
void gpu_work_manager::wait_all() { throw_not_implemented(); }

}  // namespace vq_gfx
