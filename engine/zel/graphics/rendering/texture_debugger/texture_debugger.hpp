#pragma once
// Shows intermediate render targets for inspection: 64 numbered slots, each
// a texture with the state it is in when drawn, the channel to show and
// display flags, and numbered groups of slots. The rendering options' debug
// texture number picks what draw shows: one slot over the whole viewport,
// or every slot of a group as a grid. Used on one thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/zel/graphics/resource_descriptions.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/graphics/viewport.hpp"

namespace zel::graphics {
class command_list;
class device;
class texture;
}  // namespace zel::graphics
namespace zel::graphics::tools {
class texture_rectangle_tool;
}

namespace zel::graphics::rendering {

class rendering_options;
class target_resource_library;
struct render_target;

class texture_debugger {
public:
    static constexpr std::int32_t slot_count = 64;
    // Slot indices one group holds in a frame; more are dropped.
    static constexpr std::size_t group_capacity = 32;
    // The channel value that shows every channel.
    static constexpr std::int32_t all_channels = 4;

    struct slot {
        const graphics::texture* texture = nullptr;
        resource_state state = 192;
        std::int32_t channel = all_channels;
        std::int32_t flags = 0;
        std::unique_ptr<resource_table> table;
    };

    // Slot indices in the order they were added this frame, stored inline.
    class group_list {
    public:
        // False (and nothing stored) when the list is full.
        bool push_back(std::int32_t slot_index);
        void clear() { end_ = 0; }
        std::size_t size() const { return end_; }
        const std::int32_t* begin() const { return slots_.data(); }
        const std::int32_t* end() const { return slots_.data() + end_; }

    private:
        std::array<std::int32_t, group_capacity> slots_{};
        std::size_t end_ = 0;
    };

    // `library` and `render_path` are kept for the debugger's users; the
    // options and the tool must outlive the debugger. Makes one empty table
    // per slot (device failures pass on).
    texture_debugger(graphics::device& device, const target_resource_library* library, std::int32_t render_path,
                     const rendering_options& options, const tools::texture_rectangle_tool& rectangle_tool);
    ~texture_debugger();
    texture_debugger(const texture_debugger&) = delete;
    texture_debugger& operator=(const texture_debugger&) = delete;

    // The texture's default shader view (typeless depth read through its
    // readable format, all mips).
    void set_texture(std::int32_t slot_index, const texture& texture, resource_state state, std::int32_t group,
                     std::int32_t channel, std::int32_t flags);
    // Same texture, channel and flags: only the state changes; otherwise a
    // new one-entry table of the view. A group other than 0 gets the slot
    // appended to its list for this frame. A slot index outside 0-63 is a
    // graphics_error.
    void set_texture_with_view(std::int32_t slot_index, const texture& texture, const resource_view_desc& view,
                               resource_state state, std::int32_t group, std::int32_t channel, std::int32_t flags);

    // Clears the target's render target 0 and draws the selected slot or
    // group; then empties every group's list.
    void draw(command_list& list, const render_target& target);

    void set_viewport(const graphics::viewport& viewport) { viewport_ = viewport; }
    const graphics::viewport& get_viewport() const { return viewport_; }
    const slot& slot_at(std::int32_t index) const;
    // Null when the group was never used.
    const group_list* group(std::int32_t number) const;
    const target_resource_library* library() const { return library_; }
    std::int32_t render_path() const { return render_path_; }

private:
    void draw_slot(command_list& list, const slot& s, float x, float y, float size) const;

    graphics::device& device_;
    const target_resource_library* library_;
    std::int32_t render_path_;
    const rendering_options* options_;
    const tools::texture_rectangle_tool* rectangle_tool_;
    graphics::viewport viewport_{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::array<slot, slot_count> slots_;
    std::map<std::int32_t, group_list> groups_;
    bool overflow_logged_ = false;
};

}  // namespace zel::graphics::rendering
