#pragma once
// Ties the precomputed visibility tome to the scene: each tome object is bound
// to the scene item whose generated id it carries, and the bound items'
// geometries are laid out in one table with a {first, count} range per
// object, so the geometries of the objects the culling reports visible are
// gathered by index ranges. Items the tome does not know are kept apart and
// drawn without tome culling. Disabling a bound item empties its object's
// active range.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/zel/graphics/rendering/visibility_items.hpp"
#include "platform/umbra/tome.hpp"

namespace zel::umbra {

// {first geometry index in the low 32 bits, geometry count in the high 32}.
constexpr std::uint64_t pack_range(std::uint32_t first, std::uint32_t count) {
    return std::uint64_t{first} | (std::uint64_t{count} << 32);
}
constexpr std::uint32_t range_first(std::uint64_t range) { return static_cast<std::uint32_t>(range); }
constexpr std::uint32_t range_count(std::uint64_t range) { return static_cast<std::uint32_t>(range >> 32); }

class visibility_culling_content : public std::enable_shared_from_this<visibility_culling_content> {
public:
    // From the tome file's bytes. Bytes that are no readable tome are logged
    // as a warning and give a content without a tome, which binds nothing.
    static std::shared_ptr<visibility_culling_content> create(const std::uint8_t* data, std::size_t size);

    visibility_culling_content(const visibility_culling_content&) = delete;
    visibility_culling_content& operator=(const visibility_culling_content&) = delete;

    bool has_tome() const { return tome_ != nullptr; }
    std::uint32_t object_count() const { return tome_ ? tome_->object_count() : 0; }

    // Once, after creation; the scene must outlive this content's use of its
    // geometries.
    void bind_scene(item_node& root);

    // Appends, for each visible tome object index, the geometries of its
    // active range in table order; indices beyond the tome are ignored.
    void gather_geometries(std::size_t count, const std::uint32_t* visible, std::vector<geometry*>& out) const;
    void gather_secondary_geometries(std::size_t count, const std::uint32_t* visible,
                                     std::vector<geometry*>& out) const;

    // Registered on every bound item; an item that is not bound is ignored.
    void on_item_enabled(item_node* item, bool enabled);

    // Rebuilds both enabled unculled lists with their bounds.
    void refresh_enabled_unculled();

    const std::map<const item_node*, std::uint32_t>& item_index() const { return item_index_; }
    const std::vector<geometry*>& geometry_table() const { return geometry_table_; }
    const std::vector<std::uint64_t>& primary_ranges() const { return primary_ranges_; }
    const std::vector<std::uint64_t>& active_primary_ranges() const { return active_primary_ranges_; }
    const std::vector<geometry*>& unculled_geometries() const { return unculled_; }
    const std::vector<geometry*>& enabled_unculled_geometries() const { return enabled_unculled_; }
    const std::vector<world_box>& enabled_unculled_bounds() const { return enabled_unculled_bounds_; }
    const std::vector<std::uint64_t>& secondary_ranges() const { return secondary_ranges_; }
    const std::vector<std::uint64_t>& active_secondary_ranges() const { return active_secondary_ranges_; }
    const std::vector<geometry*>& secondary_unculled_geometries() const { return secondary_unculled_; }
    const std::vector<geometry*>& enabled_secondary_unculled_geometries() const { return enabled_secondary_unculled_; }
    const std::vector<world_box>& enabled_secondary_unculled_bounds() const { return enabled_secondary_unculled_bounds_; }

private:
    explicit visibility_culling_content(std::unique_ptr<platform::umbra::tome> tome);

    void clear();
    void gather(const std::vector<std::uint64_t>& ranges, std::size_t count, const std::uint32_t* visible,
                std::vector<geometry*>& out) const;

    std::unique_ptr<platform::umbra::tome> tome_;
    std::map<const item_node*, std::uint32_t> item_index_;
    std::vector<geometry*> geometry_table_;
    std::vector<std::uint64_t> primary_ranges_;
    std::vector<std::uint64_t> active_primary_ranges_;
    std::vector<geometry*> unculled_;
    std::vector<geometry*> enabled_unculled_;
    std::vector<world_box> enabled_unculled_bounds_;
    std::vector<std::uint64_t> secondary_ranges_;
    std::vector<std::uint64_t> active_secondary_ranges_;
    std::vector<geometry*> secondary_unculled_;
    std::vector<geometry*> enabled_secondary_unculled_;
    std::vector<world_box> enabled_secondary_unculled_bounds_;
};

}  // namespace zel::umbra
