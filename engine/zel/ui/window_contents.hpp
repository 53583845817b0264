#pragma once
// What a window shows: it draws each frame into the target the window
// hands it and receives the window's input and window events.
#include <cstdint>

#include "engine/zel/graphics/viewport.hpp"
#include "engine/zel/ui/input_event.hpp"
#include "engine/zel/ui/window_event.hpp"

namespace zel::graphics {
class texture;
class framebuffer;
}  // namespace zel::graphics

namespace zel::ui {

// The window's viewport is the engine's viewport record.
using viewport = graphics::viewport;

class window_contents {
public:
    virtual ~window_contents() = default;
    virtual void on_input_event(events::input_event& e) = 0;
    virtual void on_window_event(events::window_event& e) = 0;
    virtual void on_resize(const viewport& view, std::int32_t rendering_width, std::int32_t rendering_height) = 0;
    // Renders one frame into the target, which is handed over and must be
    // left in `target_state` (a Direct3D 12 resource state). Returns a count
    // of the contents' own that windows ignore.
    virtual std::int32_t draw(graphics::texture& target, graphics::framebuffer& framebuffer,
                              std::uint32_t target_state, bool flag) = 0;
    // True when the contents want to see every presented back buffer.
    virtual bool wants_presented_frame() = 0;
    virtual void after_present(graphics::texture& presented) = 0;
};

}  // namespace zel::ui
