#pragma once
// The entries of a resource table before the device creates it: one
// resource reference and one view per slot, a flag per slot telling whether
// it was filled explicitly, and the receivers told about the created table.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/resource_table_receiver.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"

namespace zel::graphics {

class buffer;
class device;
class texture;
class vertex_buffer;

class resource_table_desc {
public:
    // Room for `count` entries; slots made by growth get an all-zero view
    // and count as not set.
    explicit resource_table_desc(std::int32_t count);
    // Slots made by growth get the default view and count as set.
    resource_table_desc(std::int32_t count, const resource_view_desc& default_view);

    void add(const native_resource& resource, const resource_view_desc& view);
    // The texture with the view a shader reads it through (typeless depth
    // formats as readable ones, all mips).
    void add_texture(const texture& texture);
    // A structured-buffer view of the whole buffer: byte size / stride
    // elements (rounded down) of `stride` bytes. A stride below 1 is a
    // graphics_error.
    void add_buffer(const buffer& buffer, std::int32_t stride);
    // The same view of the vertex buffer's native buffer, covering the
    // vertex data from the buffer's start to the end of its vertices.
    void add_vertex_buffer(const vertex_buffer& buffer, std::int32_t stride);
    // A null view of the described kind.
    void add_empty(const resource_view_desc& view);
    // Grows to `count` entries when smaller; never shrinks.
    void resize(std::int32_t count);
    // Grows to index + 1 entries when needed, then fills the slot.
    void set(std::int32_t index, const native_resource& resource, const resource_view_desc& view);
    void add_receiver(resource_table_receiver& receiver) { receivers_.push_back(&receiver); }

    // The device makes the table from every entry; then each receiver is
    // told the table, in registration order.
    std::unique_ptr<resource_table> create(graphics::device& device) const;

    std::int32_t size() const { return static_cast<std::int32_t>(resources_.size()); }
    const std::vector<native_resource>& resources() const { return resources_; }
    const std::vector<resource_view_desc>& views() const { return views_; }
    const std::vector<bool>& set_flags() const { return set_; }
    const std::vector<resource_table_receiver*>& receivers() const { return receivers_; }

private:
    std::vector<native_resource> resources_;
    std::vector<resource_view_desc> views_;
    std::vector<bool> set_;
    resource_view_desc default_view_{};
    bool default_counts_as_set_ = false;
    std::vector<resource_table_receiver*> receivers_;
};

// A table of the one texture, viewed as add_texture views it.
std::unique_ptr<resource_table> make_texture_resource_table(device& device, const texture& texture);

}  // namespace zel::graphics
