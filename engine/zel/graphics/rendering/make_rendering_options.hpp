#pragma once
// The run's rendering options as the settings choose them.
#include <memory>

#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/ui/workload_settings.hpp"

namespace zel::ui {

// The override replaces the settings' rendering resolution when its width is
// not 0. Throws any_error "Could not parse reflection_technique: " or "Could
// not parse reflection_filtering_quality: " followed by the unknown text.
std::unique_ptr<graphics::rendering::rendering_options> make_rendering_options(
    const workload_settings& settings, graphics::rendering::resolution resolution_override);

}  // namespace zel::ui
