#include "engine/zel/scenestore/item.hpp"

#include "engine/zel/logging/log.hpp"
#include "engine/zel/scenestore/item_path.hpp"
#include "engine/zel/scenestore/transformation.hpp"

namespace zel::scenestore {

void item::set_transformation(std::shared_ptr<scenestore::transformation> placement) {
    transformation = std::move(placement);
    notify(transformation);
}

void item::add_child(std::shared_ptr<item> child) {
    std::shared_ptr<item> self = shared_from_this();
    children.push_back(child);
    child->parent = std::move(self);
}

std::string item::full_name() const {
    const std::shared_ptr<item> up = parent.lock();
    return up ? up->full_name() + "." + name_ : name_;
}

std::string item::name_within_external_model() const {
    const std::shared_ptr<item> up = parent.lock();
    return up && !up->external_model ? up->name_within_external_model() + "." + name_ : name_;
}

std::shared_ptr<item> item::find_by_path(const std::string& path) {
    if (path == name_) return shared_from_this();
    if (path_head(path) != name_) return nullptr;
    const std::string tail = path_tail(path);
    for (const auto& child : children)
        if (auto found = child->find_by_path(tail)) return found;
    return nullptr;
}

math::matrix4 item::local_to_world_at_zero() const {
    if (const std::shared_ptr<item> up = parent.lock()) {
        math::matrix4 m = up->local_to_world_at_zero();
        if (transformation) transformation->multiply_right(m, 0.0f);
        return m;
    }
    return transformation ? transformation->evaluate(0.0f) : math::matrix4::identity();
}

std::shared_ptr<item> item::clone() const {
    auto copy = std::make_shared<item>();
    copy->name_ = name_;
    copy->transformation = transformation;
    copy->base_transformation = base_transformation;
    copy->geometry = geometry;
    copy->deformers = deformers;
    copy->parameters = parameters;
    copy->rigid_body = rigid_body;
    copy->soft_body = soft_body;
    copy->joint = joint;
    copy->external_model = external_model;
    for (const auto& child : children) copy->add_child(child->clone());
    return copy;
}

void item::graft(const std::shared_ptr<item>& model_root) {
    const std::shared_ptr<item> self = shared_from_this();
    geometry = model_root->geometry;
    if (model_root != self) {
        deformers = model_root->deformers;
        parameters = model_root->parameters;
    }
    // A snapshot: grafting an item onto itself appends to the list walked.
    const std::vector<std::shared_ptr<item>> model_children = model_root->children;
    for (const auto& child : model_children) add_child(child->clone());
    resolve_deformers(*this);
}

void item::resolve_deformers(item& root) {
    for (deformer_entry& entry : deformers) {
        if (const std::shared_ptr<item> old = entry.deformer.lock())
            entry.deformer = root.find_by_path(root.name_ + "." + path_tail(old->full_name()));
        else
            logging::log("external deformer not found");
    }
    for (const auto& child : children) child->resolve_deformers(root);
}

}  // namespace zel::scenestore
