#include "sdk/vq_gfx_project/vq_gfx/command_queue.hpp"

#include <stdexcept>

namespace vq_gfx {

std::uint32_t command_queue::type() const { throw std::logic_error("Not implemented"); }

}  // namespace vq_gfx
