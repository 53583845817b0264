#pragma once
// The scene's decals on the GPU: one upload buffer holding a texture index
// table (four indices per decal) and, per frame in flight, a block of the
// decals' 160-byte records, plus one resource table per frame in flight
// that binds the index table, that frame's records and the decal textures.
// The compute pass that draws decals reads these.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/rendering/decal.hpp"

namespace zel::graphics {
class device;
class texture;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

class decals_renderer {
public:
    static constexpr std::uint32_t record_size = sizeof(decal_constants);

    decals_renderer(graphics::device& device, std::uint32_t frames_in_flight,
                    std::vector<std::shared_ptr<decal>> decals);
    ~decals_renderer();
    decals_renderer(const decals_renderer&) = delete;
    decals_renderer& operator=(const decals_renderer&) = delete;

    // Once, when the scene is built: numbers the decals 0 to n − 1, sizes
    // the buffer, gives every texture its table index, writes the index
    // table and makes the resource tables. Nothing for a scene without
    // decals.
    void gather_decals();
    // Once per frame, after the decal updates: copies every record that is
    // stale for the current frame into that frame's block.
    void upload_decals();

    void set_frame_index(std::uint32_t frame_index) { frame_index_ = frame_index; }
    std::uint32_t frame_index() const { return frame_index_; }

    const std::vector<std::shared_ptr<decal>>& decals() const { return decals_; }
    const graphics::buffer* data_buffer() const { return buffer_.get(); }
    std::uint32_t index_table_size() const { return index_table_size_; }
    std::uint32_t frame_block_size() const { return frame_block_size_; }
    // The table of each frame in flight; empty before gathering.
    const std::vector<std::unique_ptr<resource_table>>& resource_tables() const { return resource_tables_; }
    // Texture to table index for the diffuse, normal, opacity and luminance
    // maps, in this order.
    const std::map<const texture*, std::uint32_t>& texture_table(int kind) const { return texture_tables_[kind]; }

private:
    void release_buffer();

    graphics::device* device_;
    std::uint32_t frames_in_flight_;
    std::vector<std::shared_ptr<decal>> decals_;
    std::unique_ptr<graphics::buffer> buffer_;
    // One address per GPU node, mapped while the buffer lives.
    afr_set<void*> mapped_;
    std::uint32_t index_table_size_ = 0;
    std::uint32_t frame_block_size_ = 0;
    std::map<const texture*, std::uint32_t> texture_tables_[4];
    // Keeps each table's textures alive as long as their views are bound.
    std::vector<std::shared_ptr<texture>> bound_textures_;
    std::uint32_t frame_index_ = 0;
    std::vector<std::unique_ptr<resource_table>> resource_tables_;
};

}  // namespace zel::graphics::rendering
