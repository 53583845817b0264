#include "sdk/vq_shared/not_implemented.hpp"

#include <stdexcept>

namespace vq_gfx {

void throw_not_implemented() { throw std::logic_error("not implemented"); }

}  // namespace vq_gfx
