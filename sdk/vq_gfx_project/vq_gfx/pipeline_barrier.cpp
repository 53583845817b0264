#include "sdk/vq_gfx_project/vq_gfx/pipeline_barrier.hpp"

namespace vq_gfx {
namespace {

template <typename Barrier, typename Handle>
void append_barriers(std::string& text, const Barrier* barriers, std::uint64_t count, const std::string* names,
                     Handle Barrier::*handle) {
    for (std::uint64_t i = 0; i < count; ++i) {
        const Barrier& barrier = barriers[i];
        text += " ";
        text += names ? names[i] : std::to_string((barrier.*handle).value);
        text += ":\n    ";
        text += resource_state_text(barrier.before);
        text += " -> ";
        text += resource_state_text(barrier.after);
        if (barrier.ownership_transition) text += "\n    Ownership transition barrier";
        text += "\n";
    }
}

}  // namespace

std::string pipeline_barrier_text(const pipeline_barrier& barrier, const std::string* texture_names,
                                  const std::string* buffer_names) {
    std::string text = "Texture barriers:\n";
    append_barriers(text, barrier.texture_barriers, barrier.texture_barrier_count, texture_names,
                    &texture_barrier::texture);
    text += "Buffer barriers:\n";
    append_barriers(text, barrier.buffer_barriers, barrier.buffer_barrier_count, buffer_names,
                    &buffer_barrier::buffer);
    return text;
}

}  // namespace vq_gfx
