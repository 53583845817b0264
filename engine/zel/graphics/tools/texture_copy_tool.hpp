#pragma once
// Copies the red, green and blue channels of one 2-D texture into another
// with a compute shader, where a copy command cannot be used (different
// formats, or a target written as an unordered-access view); a second
// program copies with the horizontal axis mirrored. The tool records no
// barriers: the caller puts the source into a non-pixel shader-resource
// state and the target into the unordered-access state, and back. Immutable
// after construction.
#include <cstdint>
#include <memory>

namespace zel::graphics {
class command_list;
class device;
class pipeline_state;
class resource_table;
class root_signature;
class shading_program;
class unordered_target_table;
}  // namespace zel::graphics

namespace zel::graphics::tools {

class texture_copy_tool {
public:
    // Thread groups of the two programs are 16 × 16 × 1.
    static constexpr std::uint32_t group_edge = 16;

    // Compilation and device failures pass on.
    explicit texture_copy_tool(device& device);
    ~texture_copy_tool();
    texture_copy_tool(const texture_copy_tool&) = delete;
    texture_copy_tool& operator=(const texture_copy_tool&) = delete;

    // The width × height texels from (0, 0); threads of the last group row
    // or column outside the target write nothing.
    void copy(command_list& list, const resource_table& source, const unordered_target_table& target,
              std::int32_t width, std::int32_t height) const;
    // The same region mirrored: target texel x of a row takes source texel
    // width − x − 1 (the edge length is the width).
    void copy_flipped_x(command_list& list, const resource_table& source, const unordered_target_table& target,
                        std::int32_t width, std::int32_t height) const;

    const shading_program& copy_program() const { return *copy_program_; }
    const shading_program& flip_program() const { return *flip_program_; }

private:
    void bind(command_list& list, const pipeline_state& state, const resource_table& source,
              const unordered_target_table& target) const;

    std::unique_ptr<root_signature> signature_;
    std::unique_ptr<shading_program> flip_program_;
    std::shared_ptr<pipeline_state> flip_state_;
    std::unique_ptr<shading_program> copy_program_;
    std::shared_ptr<pipeline_state> copy_state_;
};

// Groups along one axis for `texels` texels: ⌈texels / 16⌉; 0 for none.
std::uint32_t texture_copy_groups(std::int32_t texels);

}  // namespace zel::graphics::tools
