#include "engine/zel/graphics/rendering/rendering_options.hpp"

#include <cmath>
#include <numeric>
#include <string>
#include <utility>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::graphics::rendering {
namespace {

struct default_switch {
    std::size_t index;
    bool value;
};

// The switches reset sets, in the order their observers hear of it; the
// others stay cleared without a notification.
constexpr default_switch default_switches[] = {
    {0, true},   {1, true},   {2, true},   {3, true},   {4, true},   {5, false},  {6, false},
    {7, false},  {8, false},  {9, true},   {10, true},  {11, true},  {12, false}, {13, false},
    {14, false}, {15, false}, {16, false}, {17, true},  {18, false}, {20, false}, {22, true},
    {23, false}, {24, false}, {25, false}, {26, false}, {27, false}, {28, true},  {32, false},
    {34, false}, {35, false}, {36, true},  {39, true},  {40, true},  {41, true},  {42, true},
    {43, true},  {44, false},
};

}  // namespace

rendering_options::rendering_options()
    : renderer_record(std::make_unique<std::array<std::int32_t, 5>>(std::array<std::int32_t, 5>{0, 0, 1, 0, 0})) {
    reset();
}

void rendering_options::reset() {
    wireframe = false;
    render_resolution = {1920, 1080};
    output_resolution = {1920, 1080};
    renderer_value_1 = 1;
    jitter_scale = 1.0f;
    renderer_value_4 = 1;
    renderer_value_5 = 1.0f;
    renderer_value_6 = 32.0f;
    texture_filtering = texture_filter::trilinear;
    max_anisotropy = 2;
    mip_bias = 0.0f;
    renderer_value_8 = 4096;
    renderer_value_9 = 1024;
    renderer_value_10 = 3;
    renderer_value_11 = 8;
    renderer_value_13 = 1.0f;
    renderer_value_14 = 1;
    renderer_value_15 = 4;
    ao_step_count = 3;
    renderer_value_18 = 0;
    renderer_value_19 = 3;
    renderer_value_20 = 1;
    renderer_value_22 = 1.0f;
    taa_enabled = false;
    bloom_enabled = true;
    renderer_flag_0 = true;
    renderer_flag_1 = true;
    renderer_flag_2 = renderer_flag_3 = renderer_flag_4 = renderer_flag_5 = renderer_flag_6 = false;
    renderer_value_24 = 0;
    renderer_flag_10 = false;
    async_compute_enabled = true;
    renderer_flag_11 = false;
    renderer_flag_12 = true;

    switches_.fill(false);
    locks_.fill(false);
    for (const auto& s : default_switches) store_and_notify(s.index, s.value);
    max_reflection_sample_count = 1;
}

std::size_t rendering_options::checked(std::size_t index) const {
    // Indices are constants in the renderer; a wrong one must not write past
    // the tables.
    if (index >= switch_count)
        throw exceptions::any_error("Rendering option switch index out of range: " + std::to_string(index));
    return index;
}

void rendering_options::store_and_notify(std::size_t index, bool value) {
    switches_[index] = value;
    // An observer may add observers; calling from a copy keeps the running
    // one alive while the list grows.
    const std::vector<switch_observer> observers = observers_[index];
    for (const auto& observer : observers) observer(value);
}

bool rendering_options::get_switch(std::size_t index) const { return switches_[checked(index)]; }

bool rendering_options::is_locked(std::size_t index) const { return locks_[checked(index)]; }

void rendering_options::set_switch(std::size_t index, bool value) {
    if (locks_[checked(index)]) return;
    store_and_notify(index, value);
}

void rendering_options::force_switch_off(std::size_t index) {
    store_and_notify(checked(index), false);
    locks_[index] = true;
}

void rendering_options::add_switch_observer(std::size_t index, switch_observer observer) {
    observers_[checked(index)].push_back(std::move(observer));
}

void rendering_options::fit_resolution(resolution reference, resolution target) {
    resolution fitted = target;
    // Sizes without an area have no aspect ratio to keep and are passed on
    // unchanged; products are taken in 64 bits so sizes from the settings
    // cannot overflow, and the fitted side then stays inside the target.
    if (reference.width > 0 && reference.height > 0 && target.width > 0 && target.height > 0) {
        const std::int64_t g = std::gcd(reference.width, reference.height);
        const std::int64_t rw = reference.width / g;
        const std::int64_t rh = reference.height / g;
        const std::int64_t wide = rh * target.width;
        const std::int64_t tall = std::int64_t{target.height} * rw;
        if (wide < tall) {
            fitted.height = static_cast<std::int32_t>(
                std::floor(static_cast<float>(wide) / static_cast<float>(rw) + 0.5f));
        } else if (wide > tall) {
            fitted.width = static_cast<std::int32_t>(
                std::floor(static_cast<float>(tall) / static_cast<float>(rh) + 0.5f));
        }
    }
    render_resolution = fitted;
    output_resolution = fitted;
}

}  // namespace zel::graphics::rendering
