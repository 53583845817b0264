#pragma once
// A node of a scene-store scene: a named item with a placement, optional
// shared records (geometry, constraint, bodies, skeleton, fluids) and named
// parameters. Parents are weak and children strong, so a subtree lives as
// long as its parent or another owner holds it. Observers are told each
// transformation set through set_transformation. Always made by
// std::make_shared: several operations lock the item's own weak reference.
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/math/matrix.hpp"
#include "engine/zel/observable.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"

namespace zel::scenestore {

class transformation;
class geometry;
class constraint;
class rigid_body;
class skeleton;
class joint;
class cloth;
class soft_body;
class destructible_body;
class fluid;
class fluid_emitter;

// An item that deforms another's geometry, with its bind matrix.
struct deformer_entry {
    std::weak_ptr<item> deformer;
    math::matrix4 matrix = math::matrix4::identity();
};

class item : public std::enable_shared_from_this<item>, public basic_observable<std::shared_ptr<transformation>> {
public:
    item() = default;

    std::string& name() { return name_; }
    const std::string& name() const { return name_; }

    // Stores the local placement and tells the observers.
    void set_transformation(std::shared_ptr<scenestore::transformation> placement);

    // Appends the child and makes this item its parent; std::bad_weak_ptr
    // (and no change) when this item is not shared-owned.
    void add_child(std::shared_ptr<item> child);

    // The names from the topmost living ancestor down to this item, joined
    // by ".".
    std::string full_name() const;
    // As full_name, but starting below the nearest ancestor that is an
    // external model.
    std::string name_within_external_model() const;

    // The item at a dotted path that starts with this item's name: the path
    // equal to the name is this item; otherwise, when the path's head is the
    // name, the first match of the tail among the children. Empty when
    // nothing matches.
    std::shared_ptr<item> find_by_path(const std::string& path);

    // The placement at time 0 composed with the living ancestors' (the
    // identity where there is none).
    math::matrix4 local_to_world_at_zero() const;

    // A deep copy of the subtree without a parent. Records are shared, not
    // copied; the constraint, skeleton, cloth, destructible body, fluid and
    // fluid emitter are left out.
    std::shared_ptr<item> clone() const;

    // Makes this item (which refers to an external model) carry the model:
    // the model root's geometry, its deformers and parameters (unless the
    // root is this item), clones of its children, then deformers re-pointed
    // into this item's tree. std::bad_weak_ptr when this item is not
    // shared-owned.
    void graft(const std::shared_ptr<item>& model_root);

    // Re-points every deformer of this subtree to the item under `root`
    // whose path is the old deformer's full name with its first component
    // replaced by the root's name (empty when there is none); a deformer
    // that no longer exists is logged as "external deformer not found" and
    // kept.
    void resolve_deformers(item& root);

    std::weak_ptr<item> parent;
    std::vector<std::shared_ptr<item>> children;
    // The item's parameters hold a node named "external_zelmodel".
    bool external_model = false;
    std::shared_ptr<scenestore::transformation> transformation;
    std::shared_ptr<scenestore::transformation> base_transformation;
    std::shared_ptr<scenestore::constraint> constraint;
    std::shared_ptr<scenestore::geometry> geometry;
    std::vector<deformer_entry> deformers;
    std::shared_ptr<scenestore::rigid_body> rigid_body;
    std::shared_ptr<scenestore::skeleton> skeleton;
    std::shared_ptr<scenestore::joint> joint;
    std::shared_ptr<scenestore::cloth> cloth;
    std::shared_ptr<scenestore::soft_body> soft_body;
    std::shared_ptr<scenestore::destructible_body> destructible_body;
    std::shared_ptr<scenestore::fluid> fluid;
    std::shared_ptr<scenestore::fluid_emitter> fluid_emitter;
    parameter_collection parameters;

private:
    std::string name_;
};

}  // namespace zel::scenestore
