#pragma once
// The entries of an unordered target table before the device creates it:
// one resource reference and one unordered-access view per entry, and a
// second (counter) reference per entry that the builders here leave empty.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/graphics/unordered_target_table.hpp"

namespace zel::graphics {

class texture;

class unordered_target_table_desc {
public:
    // Room for `count` entries.
    explicit unordered_target_table_desc(std::int32_t count);

    void add(const native_resource& resource, const unordered_view_desc& view);
    // The texture with a view of its top mip (sRGB formats as their linear
    // forms, all depth slices of a volume).
    void add_texture(const texture& texture);

    // Throws graphics_error, before asking the device for anything, when
    // the description has more entries than a table holds.
    std::unique_ptr<unordered_target_table> create(device& device) const;

    std::int32_t size() const { return static_cast<std::int32_t>(resources_.size()); }
    const std::vector<native_resource>& resources() const { return resources_; }
    const std::vector<native_resource>& counters() const { return counters_; }
    const std::vector<unordered_view_desc>& views() const { return views_; }

private:
    std::vector<native_resource> resources_;
    std::vector<native_resource> counters_;
    std::vector<unordered_view_desc> views_;
};

// A table of the one texture, viewed as add_texture views it.
std::unique_ptr<unordered_target_table> make_unordered_target_table(device& device, const texture& texture);

}  // namespace zel::graphics
