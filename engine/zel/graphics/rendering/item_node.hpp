#pragma once
// A node of the built scene's item tree. It mirrors the item hierarchy of the
// scene-store file: a name, the full dotted path, children, a visibility
// parameter with listeners, and the rendering item when the scene-store item
// produced something renderable. Each node counts the nodes of its subtree,
// tells its observers when descendants come and go, and keeps the
// transformation chains of its children's items linked under its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/rendering/geometry.hpp"
#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

class item_node;

class item_node_observer {
public:
    virtual ~item_node_observer() = default;
    // A node was added below the observed node (directly or further down).
    virtual void node_added(item_node* node) = 0;
    virtual void node_removed(item_node* node) = 0;
    // The observed node got another item.
    virtual void item_changed(item_node* node) = 0;
};

class item_node {
public:
    using visibility_listener = std::function<void(item_node*, bool)>;
    using child_list = std::vector<std::shared_ptr<item_node>>;

    explicit item_node(const std::string& name, item_node* parent = nullptr);
    item_node(const item_node&) = delete;
    item_node& operator=(const item_node&) = delete;

    const std::string& name() const { return name_; }
    // The full dotted path; the item builder sets it.
    const std::string& path() const { return path_; }
    void set_path(const std::string& path) { path_ = path; }

    rendering::item* item() const { return item_.get(); }
    const std::shared_ptr<rendering::item>& shared_item() const { return item_; }
    // Another item than the current one is stored and announced to the
    // observers.
    void set_item(const std::shared_ptr<rendering::item>& item);
    // The item's geometries; none without an item.
    const std::vector<std::shared_ptr<geometry>>& geometries() const;

    const child_list& children() const { return children_; }
    // Counts, links and announces the child; returns it.
    item_node& add_child(const std::shared_ptr<item_node>& child);
    // Returns the position of the element that now stands there.
    child_list::iterator remove_child(child_list::const_iterator position);
    item_node* parent() const { return parent_; }

    // Nodes in this subtree, this one included.
    std::uint64_t node_count() const { return node_count_; }
    std::uint64_t count_time_dependent_items() const;

    // The node whose names match the path's dot-separated components from
    // this node down, or one named by the whole path; null when none.
    item_node* find(const std::string& path);
    static std::shared_ptr<item_node> find(const std::shared_ptr<item_node>& root, const std::string& path);
    // The named child of the nearest item's parameters, from this node up;
    // nodes without an item are passed over.
    std::shared_ptr<parameter_node> find_inherited_parameter(symbol name) const;

    // Not owned; told in the order added.
    std::vector<item_node_observer*>& observers() { return observers_; }

    // The frame's global update compares `visible` with the cached value
    // and tells the listeners about a change.
    parameter<bool>& visible() { return visible_; }
    bool enabled() const { return cached_visible_; }
    // Stores the state and calls every visibility listener, in the order
    // added.
    void set_enabled(bool enabled);
    void add_enable_callback(visibility_listener callback);

    // The first child carrying the geometry level-of-detail parameter.
    child_list& lod_nodes() { return lod_nodes_; }
    bool occlusion_excluded = false;

private:
    // The observer a parent installs in each of its children: carries count
    // changes up and relinks a child's new item under the parent's chain.
    class child_observer : public item_node_observer {
    public:
        explicit child_observer(item_node& owner) : owner_(&owner) {}
        void node_added(item_node* node) override;
        void node_removed(item_node* node) override;
        void item_changed(item_node* node) override;

    private:
        item_node* owner_;
    };

    // Links the child's item frame under this node's item chain when both
    // have items.
    void link_child_item(item_node& child) const;
    void tell_added(item_node* node);
    void tell_removed(item_node* node);

    // Released in the reverse of this order.
    parameter<bool> visible_;
    bool cached_visible_ = true;
    std::shared_ptr<rendering::item> item_;
    child_list children_;
    std::string name_;
    std::string path_;
    std::uint64_t node_count_ = 1;
    std::vector<item_node_observer*> observers_;
    std::vector<visibility_listener> visibility_listeners_;
    child_observer child_observer_{*this};
    item_node* parent_;
    child_list lod_nodes_;
};

}  // namespace zel::graphics::rendering
