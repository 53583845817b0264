#include "sdk/vq_gfx_project/vq_gfx/dummy/dummy_work.hpp"

#include <algorithm>

namespace vq_gfx {

gpu_work_pool* dummy_work_manager::create_pool(command_queue&, std::uint32_t, std::uint32_t, bool) {
    pools_.push_back(std::make_unique<dummy_gpu_work_pool>());
    return pools_.back().get();
}

void dummy_work_manager::destroy_pool(gpu_work_pool* pool) {
    const auto found =
        std::find_if(pools_.begin(), pools_.end(), [&](const auto& held) { return held.get() == pool; });
    if (found == pools_.end()) return;
    *found = std::move(pools_.back());
    pools_.pop_back();
}

}  // namespace vq_gfx
