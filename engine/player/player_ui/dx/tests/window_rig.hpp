#pragma once
// Machines of two adapters and a rendering device for window tests.
#include <memory>
#include <string>
#include <utility>

#include "engine/player/player_ui/dx/dx_window.hpp"
#include "engine/zel/globals.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace player::ui::testing {

using mode = dx_window::window_mode;

inline platform::display_mode_description display(std::uint32_t w, std::uint32_t h, std::uint32_t hz) {
    platform::display_mode_description m;
    m.width = w;
    m.height = h;
    m.refresh_numerator = hz;
    return m;
}

inline platform::output_description monitor(const std::string& id, platform::rectangle desktop, bool primary = true,
                                     bool attached = true) {
    platform::output_description o;
    o.monitor_device_id = id;
    o.desktop = desktop;
    o.work_area = {desktop.left, desktop.top + 30, desktop.right, desktop.bottom};
    o.primary = primary;
    o.attached = attached;
    o.current_mode = display(static_cast<std::uint32_t>(desktop.right - desktop.left),
                             static_cast<std::uint32_t>(desktop.bottom - desktop.top), 60);
    o.modes = {display(2560, 1440, 60), display(2560, 1440, 144), display(1920, 1080, 60)};
    return o;
}

// Two adapters: the rendering one with a 2560x1440 monitor at (100, 50),
// the second with a 1920x1080 monitor to its right.
inline platform::machine_description two_adapters(std::uint32_t nodes = 1) {
    platform::machine_description d;
    d.adapters[0].name = "Render GPU";
    d.adapters[0].luid_low = 11;
    d.adapters[0].node_count = nodes;
    d.adapters[0].outputs = {monitor("MONITOR\\A", {100, 50, 2660, 1490})};
    platform::adapter_description second = platform::default_adapter();
    second.name = "Display GPU";
    second.luid_low = 22;
    second.outputs = {monitor("MONITOR\\B", {2660, 0, 4580, 1080}, false)};
    d.adapters.push_back(second);
    return d;
}

// A device on the machine's first adapter and what a window is made of.
class window_rig {
public:
    explicit window_rig(platform::machine_description machine) : machine_(std::move(machine)) {
        zel::graphics::dx::dx_device_creation_parameters p;
        p.adapter = factory.adapters().front().get();
        p.max_gpu_count = 4;
        device = std::make_unique<zel::graphics::dx::dx_device>(globals_, p);
        frame_fence = std::make_unique<zel::graphics::afr_fence_set>(*device);
    }
    ~window_rig() {
        frame_fence.reset();
        device.reset();
    }

    std::unique_ptr<dx_window> make(mode m, player::ui::win32_window_creation_info info = {nullptr, 0, 0, 800, 600},
                                    const std::string& display_id = "", DXGI_RATIONAL refresh = {0, 0},
                                    bool vsync = true, std::int32_t frames = 2,
                                    player::ui::rendering_resolution resolution = {1920, 1080},
                                    bool time_critical = false) {
        const player::ui::dx_window_creation_parameters parameters{*device, factory, factory.adapters().front(),
                                                                   *frame_fence};
        return std::make_unique<dx_window>(info, parameters, resolution, refresh, m, vsync, time_critical, frames,
                                           display_id,
                                           zel::logging::log_registry::instance(), profiler);
    }

private:
    platform::scoped_machine machine_;
    platform::scoped_faults faults_;
    zel::globals globals_;

public:
    zel::dxgi::factory factory;
    std::unique_ptr<zel::graphics::dx::dx_device> device;
    std::unique_ptr<zel::graphics::afr_fence_set> frame_fence;
    zel::profiler_collection profiler;
};

}  // namespace player::ui::testing
