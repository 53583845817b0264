#include "sdk/vq_gfx_project/vq_gfx/resource_state.hpp"

namespace vq_gfx {
namespace {

constexpr const char* stage_labels[] = {"IC", "VI", "VS", "HS", "DS", "GS",    "TS",     "MS",   "D",
                                        "PS", "CO", "CS", "RTS", "AS", "SRATE", "TRANSF", "HOST", "PRESENT"};
constexpr const char* access_labels[] = {"DISCARD", "R",  "W",  "IND",  "VB",     "CB",  "IATT", "ASR", "ASW",
                                         "DR",      "DW", "SR", "SW", "FILL", "COMMON", "RER", "REW"};

template <std::size_t N>
void append_labels(std::string& text, std::uint64_t bits, const char* const (&labels)[N]) {
    bool first = true;
    for (std::size_t i = 0; i < N; ++i) {
        if (!(bits & (1ull << i))) continue;
        if (!first) text += '_';
        text += labels[i];
        first = false;
    }
}

}  // namespace

std::string resource_state_text(resource_state state) {
    const auto bits = static_cast<std::uint64_t>(state);
    std::string text;
    append_labels(text, bits & 0xFFFFFFFFull, stage_labels);
    text += " + ";
    append_labels(text, bits >> 32, access_labels);
    return text;
}

}  // namespace vq_gfx
