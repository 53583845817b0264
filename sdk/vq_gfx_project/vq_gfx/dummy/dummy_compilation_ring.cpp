#include "sdk/vq_gfx_project/vq_gfx/dummy/dummy_compilation_ring.hpp"

#include <exception>
#include <stdexcept>

namespace vq_gfx {

dummy_compilation_ring::~dummy_compilation_ring() { drain(); }

void dummy_compilation_ring::drain() {
    for (auto& entry : entries_)
        if (entry.valid()) entry.wait();
    entries_ = {};
    oldest_ = 0;
}

void dummy_compilation_ring::queue(std::function<void()> work) {
    auto& slot = entries_[oldest_];
    if (slot.valid()) {
        // get() leaves the entry empty, so after a reported failure the next
        // creation starts here at once instead of stalling or rethrowing.
        const std::string error = slot.get();
        if (!error.empty()) throw std::runtime_error(error);
    }
    slot = std::async(std::launch::async, [work = std::move(work)]() -> std::string {
        try {
            work();
        } catch (const std::exception& error) {
            return std::string("Error compiling shader: ") + error.what();
        } catch (...) {
            return "Unknown exception occurred while compiling shaders";
        }
        return {};
    });
    oldest_ = (oldest_ + 1) % capacity;
}

}  // namespace vq_gfx
