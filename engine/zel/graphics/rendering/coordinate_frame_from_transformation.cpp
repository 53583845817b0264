#include "engine/zel/graphics/rendering/coordinate_frame_from_transformation.hpp"

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/math/inverse.hpp"

namespace zel::graphics::rendering {

coordinate_frame_from_transformation::coordinate_frame_from_transformation(
    const std::string& name, const std::shared_ptr<chained_transformation>& chain,
    const math::matrix4& initial_matrix)
    : name_(name), chain_(chain), initial_matrix_(initial_matrix), matrix_(initial_matrix),
      previous_matrix_(initial_matrix) {
    ZEL_GRAPHICS_CHECK(chain_ != nullptr);
    subscribe_to_chain();
    // Static items are placed before the first frame.
    if (!is_transformation_chain_time_dependent(*chain_)) update(0.0f);
}

coordinate_frame_from_transformation::~coordinate_frame_from_transformation() = default;

void coordinate_frame_from_transformation::subscribe_to_chain() {
    for (chained_transformation* link = chain_.get(); link; link = link->parent.get())
        subscriptions_.push_back(
            std::make_unique<observation<transformation_chain_modified>>(&chain_observer_, link));
}

void coordinate_frame_from_transformation::transformation_chain_observer::notify(
    const transformation_chain_modified& e) {
    owner_->evaluated_ = false;
    owner_->inverse_valid_ = false;
    owner_->time_dependent_ = owner_->time_dependent_ || e.time_dependent;
    // A link above changed, so this head's product is stale even at an
    // equal time; descendants must not take it from the cache.
    owner_->invalidate_head_cache();
}

void coordinate_frame_from_transformation::update(float time) {
    if (evaluated_ && !simulated_ && !time_dependent_) return;
    time_ = time;

    transformation_matrix accumulated;
    accumulated.is_identity = true;
    // The own link is always evaluated; the links above come from their
    // caches when those hold this time.
    evaluate_transformation_chain(*chain_, time, accumulated, false);
    chain_->cached_matrix = accumulated.matrix;
    chain_->cached_time = time;
    chain_->cache_valid = true;

    previous_matrix_ = matrix_;
    matrix_ = accumulated.matrix;
    if (!evaluated_) {
        time_dependent_ = is_transformation_chain_time_dependent(*chain_);
        identity_ = is_transformation_chain_identity(*chain_);
        simulated_ = is_transformation_chain_simulated(*chain_);
    }
    if (identity_) matrix_ = initial_matrix_;
    evaluated_ = true;
    ever_evaluated_ = true;
    inverse_valid_ = false;
    changed_.notify(coordinate_frame_changed{});
}

const math::matrix4& coordinate_frame_from_transformation::world_to_local() {
    if (!inverse_valid_) {
        const auto inverse = math::inverse(matrix_);
        if (!inverse) throw graphics_error("Local to world transformation matrix was not invertible at: " + name_);
        inverse_matrix_ = *inverse;
        inverse_valid_ = true;
    }
    return inverse_matrix_;
}

void coordinate_frame_from_transformation::set_transformation(const std::shared_ptr<transformation>& t) {
    chain_->transformation = t;
    invalidate_head_cache();
    chain_->notify(transformation_chain_modified{t && t->is_time_dependent()});
    evaluated_ = false;
    inverse_valid_ = false;
    changed_.notify(coordinate_frame_changed{});
}

void coordinate_frame_from_transformation::set_parent_chain(const std::shared_ptr<chained_transformation>& parent) {
    if (chain_->parent && chain_->parent == parent) return;
    subscriptions_.clear();
    chain_->parent = parent;
    subscribe_to_chain();
    invalidate_head_cache();
    evaluated_ = false;
    inverse_valid_ = false;
}

}  // namespace zel::graphics::rendering
