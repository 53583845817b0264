#pragma once
// The frame of an item driven by its transformation chain: evaluates the
// chain from its own link up to the root, keeps the previous placement and
// a lazily computed inverse, and is re-evaluated only when something can
// have changed (a time-dependent or simulated chain, or a modified one).
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/rendering/chained_transformation.hpp"
#include "engine/zel/graphics/rendering/coordinate_frame.hpp"

namespace zel::graphics::rendering {

class coordinate_frame_from_transformation : public observable_coordinate_frame {
public:
    // `name` is the item's full path, used in error messages. A chain
    // without a time-dependent link is evaluated at once, at time 0.
    coordinate_frame_from_transformation(const std::string& name, const std::shared_ptr<chained_transformation>& chain,
                                         const math::matrix4& initial_matrix);
    coordinate_frame_from_transformation(const coordinate_frame_from_transformation&) = delete;
    coordinate_frame_from_transformation& operator=(const coordinate_frame_from_transformation&) = delete;
    ~coordinate_frame_from_transformation() override;

    const math::matrix4& local_to_world() override { return matrix_; }
    // Throws graphics_error "Local to world transformation matrix was not
    // invertible at: <name>" for a singular matrix.
    const math::matrix4& world_to_local() override;
    bool is_time_dependent() const override { return time_dependent_; }
    observable<coordinate_frame_changed>& changed_observable() override { return changed_; }

    void update(float time);
    // Replaces the transformation of the frame's own link; an empty pointer
    // leaves the link contributing nothing.
    void set_transformation(const std::shared_ptr<transformation>& t);
    // Relinks the frame's own link under another parent link, or detaches
    // it (empty pointer).
    void set_parent_chain(const std::shared_ptr<chained_transformation>& parent);

    const std::shared_ptr<chained_transformation>& chain() const { return chain_; }
    const math::matrix4& previous_matrix() const { return previous_matrix_; }
    const std::string& name() const { return name_; }
    float time() const { return time_; }
    bool evaluated() const { return evaluated_; }
    // Evaluated at least once since construction.
    bool ever_evaluated() const { return ever_evaluated_; }

private:
    class transformation_chain_observer : public observer<transformation_chain_modified> {
    public:
        explicit transformation_chain_observer(coordinate_frame_from_transformation& owner) : owner_(&owner) {}
        void notify(const transformation_chain_modified& e) override;

    private:
        coordinate_frame_from_transformation* owner_;
    };

    void subscribe_to_chain();
    // The head's cached product no longer matches its links.
    void invalidate_head_cache() { chain_->cache_valid = false; }

    std::string name_;
    std::shared_ptr<chained_transformation> chain_;
    math::matrix4 initial_matrix_;
    math::matrix4 matrix_;
    math::matrix4 previous_matrix_;
    math::matrix4 inverse_matrix_ = math::matrix4::identity();
    float time_ = 0.0f;
    transformation_chain_observer chain_observer_{*this};
    bool evaluated_ = false;
    bool inverse_valid_ = false;
    bool time_dependent_ = true;
    bool identity_ = false;
    bool simulated_ = true;
    bool ever_evaluated_ = false;
    // One per link from the head to the root; ending one removes the
    // observer from its link.
    std::vector<std::unique_ptr<observation<transformation_chain_modified>>> subscriptions_;
    basic_observable<coordinate_frame_changed> changed_;
};

}  // namespace zel::graphics::rendering
