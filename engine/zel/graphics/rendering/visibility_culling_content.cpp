#include "engine/zel/graphics/rendering/visibility_culling_content.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/zel/logging/log.hpp"

namespace zel::umbra {

std::shared_ptr<visibility_culling_content> visibility_culling_content::create(const std::uint8_t* data,
                                                                               std::size_t size) {
    auto tome = platform::umbra::tome::load(data, size);
    if (!tome) logging::log_at(logging::warning, "The visibility tome could not be read.");
    return std::shared_ptr<visibility_culling_content>(new visibility_culling_content(std::move(tome)));
}

visibility_culling_content::visibility_culling_content(std::unique_ptr<platform::umbra::tome> tome)
    : tome_(std::move(tome)) {}

void visibility_culling_content::clear() {
    item_index_.clear();
    geometry_table_.clear();
    primary_ranges_.clear();
    active_primary_ranges_.clear();
    unculled_.clear();
    enabled_unculled_.clear();
    enabled_unculled_bounds_.clear();
    secondary_ranges_.clear();
    active_secondary_ranges_.clear();
    secondary_unculled_.clear();
    enabled_secondary_unculled_.clear();
    enabled_secondary_unculled_bounds_.clear();
}

void visibility_culling_content::bind_scene(item_node& root) {
    if (!tome_) return;
    clear();

    std::map<std::uint32_t, item_node*> ids = generate_item_ids(collect_culled_items(root));

    const std::uint32_t objects = tome_->object_count();
    primary_ranges_.reserve(objects);
    // The callback holds the content weakly: items may outlive it.
    const std::weak_ptr<visibility_culling_content> self = weak_from_this();
    for (std::uint32_t i = 0; i < objects; ++i) {
        const std::uint32_t id = tome_->user_id(i);
        const auto found = ids.find(id);
        if (found == ids.end()) {
            logging::log_at(logging::warning,
                            "The visibility tome contains an object not found in the scene. ID: " + std::to_string(id));
            primary_ranges_.push_back(0);
            continue;
        }
        item_node* item = found->second;
        const auto first = static_cast<std::uint32_t>(geometry_table_.size());
        const std::uint32_t count = append_item_geometries(*item, geometry_table_);
        primary_ranges_.push_back(pack_range(first, count));
        item_index_[item] = i;
        item->add_enable_callback([self](item_node* changed, bool enabled) {
            if (const auto content = self.lock()) content->on_item_enabled(changed, enabled);
        });
        // Each item binds to one object at most.
        ids.erase(found);
    }

    for (const auto& [id, item] : ids) append_item_geometries(*item, unculled_);
    std::erase_if(unculled_, [](const geometry* g) { return !g->included(); });

    secondary_ranges_.reserve(primary_ranges_.size());
    for (std::uint64_t range : primary_ranges_) {
        const bool secondary = range_count(range) > 0 && geometry_table_[range_first(range)]->in_secondary_pass;
        secondary_ranges_.push_back(secondary ? range : 0);
    }
    for (geometry* g : unculled_)
        if (g->in_secondary_pass) secondary_unculled_.push_back(g);

    active_primary_ranges_ = primary_ranges_;
    active_secondary_ranges_ = secondary_ranges_;
    enabled_unculled_.reserve(unculled_.size());
    enabled_unculled_bounds_.reserve(unculled_.size());
    enabled_secondary_unculled_.reserve(secondary_unculled_.size());
    enabled_secondary_unculled_bounds_.reserve(secondary_unculled_.size());
    refresh_enabled_unculled();
}

void visibility_culling_content::refresh_enabled_unculled() {
    collect_enabled_geometries(unculled_, enabled_unculled_, enabled_unculled_bounds_);
    collect_enabled_geometries(secondary_unculled_, enabled_secondary_unculled_, enabled_secondary_unculled_bounds_);
}

void visibility_culling_content::on_item_enabled(item_node* item, bool enabled) {
    const auto found = item_index_.find(item);
    if (found == item_index_.end()) return;
    const std::uint32_t object = found->second;
    active_primary_ranges_[object] = enabled ? primary_ranges_[object] : 0;
    active_secondary_ranges_[object] = enabled ? secondary_ranges_[object] : 0;
}

void visibility_culling_content::gather(const std::vector<std::uint64_t>& ranges, std::size_t count,
                                        const std::uint32_t* visible, std::vector<geometry*>& out) const {
    for (std::size_t i = 0; i < count; ++i) {
        if (visible[i] >= ranges.size()) continue;
        const std::uint64_t range = ranges[visible[i]];
        const auto begin = geometry_table_.begin() + range_first(range);
        out.insert(out.end(), begin, begin + range_count(range));
    }
}

void visibility_culling_content::gather_geometries(std::size_t count, const std::uint32_t* visible,
                                                   std::vector<geometry*>& out) const {
    gather(active_primary_ranges_, count, visible, out);
}

void visibility_culling_content::gather_secondary_geometries(std::size_t count, const std::uint32_t* visible,
                                                             std::vector<geometry*>& out) const {
    gather(active_secondary_ranges_, count, visible, out);
}

}  // namespace zel::umbra
