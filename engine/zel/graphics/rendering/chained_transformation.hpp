#pragma once
// One link of a transformation chain: an item's own transformation and the
// link of its parent item. Links are shared by every descendant's chain, and
// each link caches the product of itself and everything above it, so child
// items evaluated at the same time reuse their parent's world matrix.
#include <memory>

#include "engine/zel/graphics/rendering/transformation.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/observable.hpp"

namespace zel::graphics::rendering {

class coordinate_frame_from_transformation;

class chained_transformation : public basic_observable<transformation_chain_modified> {
public:
    // The parent is the parent frame's own link; none at a root.
    chained_transformation(const std::shared_ptr<rendering::transformation>& transformation,
                           coordinate_frame_from_transformation* parent_frame);

    // May be empty: an empty link contributes nothing.
    std::shared_ptr<rendering::transformation> transformation;
    std::shared_ptr<chained_transformation> parent;
    // root × … × parent × own, as last evaluated by the frame whose head
    // this link is, at `cached_time`; used only while `cache_valid`.
    math::matrix4 cached_matrix = math::matrix4::identity();
    float cached_time = -1.0f;
    bool cache_valid = false;
};

// Over this link and every link above it.
bool is_transformation_chain_time_dependent(const chained_transformation& link);
bool is_transformation_chain_identity(const chained_transformation& link);
bool is_transformation_chain_simulated(const chained_transformation& link);

// Folds root × … × parent × own into `accumulated`, which starts as the
// identity with its flag set. A link whose cache holds the time (and whose
// transformation is not simulated) contributes its cached product and ends
// the walk. A frame evaluating its own head passes use_own_cache false:
// the head's own transformation is always evaluated, the links above it
// still come from their caches.
void evaluate_transformation_chain(const chained_transformation& link, float time,
                                   transformation_matrix& accumulated, bool use_own_cache = true);

}  // namespace zel::graphics::rendering
