#include "sdk/vq_gfx_project/vq_gfx/gpu_work_packet.hpp"

#include "sdk/vq_gfx_project/vq_gfx/not_implemented.hpp"

namespace vq_gfx {

void gpu_work_packet::add(command_buffer*) { throw_not_implemented(); }
std::uint64_t gpu_work_packet::count() const { throw_not_implemented(); }
void gpu_work_packet::submit(std::uint32_t) { submit(); }
void gpu_work_packet::submit() { throw_not_implemented(); }
void gpu_work_packet::set_dependencies(const std::vector<gpu_work_packet*>&) { throw_not_implemented(); }
bool gpu_work_packet::is_submitted() const { throw_not_implemented(); }
bool gpu_work_packet::is_complete() const { throw_not_implemented(); }
void gpu_work_packet::wait() { throw_not_implemented(); }
bool gpu_work_packet::wait(std::uint32_t) { throw_not_implemented(); }

}  // namespace vq_gfx
