#include "engine/zel/graphics/rendering/chained_transformation.hpp"

#include "engine/zel/graphics/rendering/coordinate_frame_from_transformation.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::graphics::rendering {
namespace {

// A NaN time matches the cache too, so a NaN-timed frame is not evaluated
// again and again.
bool same_time(float a, float b) { return !(a < b) && !(b < a); }

void fold(transformation_matrix& accumulated, const math::matrix4& m) {
    if (accumulated.is_identity) {
        accumulated.matrix = m;
        accumulated.is_identity = false;
    } else {
        accumulated.matrix = math::multiply(m, accumulated.matrix);
    }
}

}  // namespace

chained_transformation::chained_transformation(const std::shared_ptr<rendering::transformation>& transformation,
                                               coordinate_frame_from_transformation* parent_frame)
    : transformation(transformation), parent(parent_frame ? parent_frame->chain() : nullptr) {}

bool is_transformation_chain_time_dependent(const chained_transformation& link) {
    for (const chained_transformation* l = &link; l; l = l->parent.get())
        if (l->transformation && l->transformation->is_time_dependent()) return true;
    return false;
}

bool is_transformation_chain_identity(const chained_transformation& link) {
    for (const chained_transformation* l = &link; l; l = l->parent.get())
        if (l->transformation && !l->transformation->is_identity()) return false;
    return true;
}

bool is_transformation_chain_simulated(const chained_transformation& link) {
    for (const chained_transformation* l = &link; l; l = l->parent.get())
        if (l->transformation && l->transformation->is_simulated()) return true;
    return false;
}

void evaluate_transformation_chain(const chained_transformation& link, float time,
                                   transformation_matrix& accumulated, bool use_own_cache) {
    const chained_transformation* l = &link;
    bool use_cache = use_own_cache;
    while (l) {
        const bool simulated = l->transformation && l->transformation->is_simulated();
        if (use_cache && l->cache_valid && !simulated && same_time(time, l->cached_time)) {
            fold(accumulated, l->cached_matrix);
            return;
        }
        use_cache = true;
        if (l->transformation) {
            if (accumulated.is_identity) {
                // Nothing accumulated yet: the link evaluates straight into
                // the accumulator (the first link of every frame update).
                accumulated.matrix = math::matrix4::identity();
                accumulated.is_identity = false;
                l->transformation->evaluate(time, accumulated);
            } else {
                transformation_matrix local;
                l->transformation->evaluate(time, local);
                if (!local.is_identity) fold(accumulated, local.matrix);
            }
        }
        l = l->parent.get();
    }
}

}  // namespace zel::graphics::rendering
