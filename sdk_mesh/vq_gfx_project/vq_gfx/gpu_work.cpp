#include "sdk_mesh/vq_gfx_project/vq_gfx/gpu_work.hpp"

#include <stdexcept>

#include "sdk/vq_shared/not_implemented.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/command_queue.hpp"

namespace vq_gfx {
inline namespace mesh {

queue_type command_queue::type() const { throw std::logic_error("Not implemented"); }

void gpu_work_packet::add(command_buffer*) { throw_not_implemented(); }
std::uint32_t gpu_work_packet::size() const { throw_not_implemented(); }
void gpu_work_packet::submit() { throw_not_implemented(); }
void gpu_work_packet::execute() { submit(); }
void gpu_work_packet::wait_for(gpu_work_packet*) { throw_not_implemented(); }
bool gpu_work_packet::is_submitted() const { throw_not_implemented(); }
bool gpu_work_packet::is_complete() const { throw_not_implemented(); }
void gpu_work_packet::wait() { throw_not_implemented(); }
bool gpu_work_packet::wait(std::uint32_t) { throw_not_implemented(); }

command_buffer* gpu_work_pool::command_buffer(std::uint32_t) { throw_not_implemented(); }
gpu_work_packet* gpu_work_pool::create_work_packet() { throw_not_implemented(); }
bool gpu_work_pool::is_complete() const { throw_not_implemented(); }
void gpu_work_pool::wait() { throw_not_implemented(); }
void gpu_work_pool::reset() { throw_not_implemented(); }
void gpu_work_pool::wait_and_reset() { throw_not_implemented(); }
std::string gpu_work_pool::name() const { return {}; }

gpu_work_pool* gpu_work_manager::create_pool(command_queue*, std::uint32_t, std::uint32_t, bool) {
    throw_not_implemented();
}
void gpu_work_manager::release_pool(gpu_work_pool*) { throw_not_implemented(); }
void gpu_work_manager::wait_idle() { throw_not_implemented(); }

}  // namespace mesh
}  // namespace vq_gfx
