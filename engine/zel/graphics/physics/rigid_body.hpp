#pragma once
// A body the physics simulation moves: made from an item's rigid-body
// description over its collision shape and motion state. Bodies of mass 0
// are kinematic; spheres and cylinders get extra angular damping so they
// come to rest instead of rolling for ever.
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "engine/zel/graphics/physics/collision_shape.hpp"
#include "engine/zel/graphics/physics/motion_state.hpp"
#include "engine/zel/graphics/physics/rigid_body_description.hpp"

namespace zel::graphics::physics {

class rigid_body {
public:
    rigid_body(const rigid_body_description& description, std::shared_ptr<collision_shape> shape,
               std::shared_ptr<physics::motion_state> motion_state, float velocity_scale);
    ~rigid_body();
    rigid_body(const rigid_body&) = delete;
    rigid_body& operator=(const rigid_body&) = delete;

    // Factors, initial velocity and activation on the Bullet body; the
    // simulation's reset calls it again after remaking the body.
    void apply_state();
    // A new Bullet body from the kept construction info (the previous one
    // is deleted), as a reset needs; then apply_state.
    void recreate_body();

    btRigidBody& body() const { return *body_; }
    const btRigidBody::btRigidBodyConstructionInfo& construction_info() const { return *construction_info_; }
    const std::shared_ptr<physics::motion_state>& motion_state() const { return motion_state_; }
    const std::shared_ptr<collision_shape>& shape() const { return shape_; }
    std::uint32_t simulation_value() const { return simulation_value_; }
    float velocity_scale() const { return velocity_scale_; }
    const btVector3& constant_torque() const { return constant_torque_; }
    bool dynamic() const { return dynamic_; }
    bool has_constant_torque() const { return has_constant_torque_; }
    bool initially_sleeping() const { return initially_sleeping_; }

private:
    // Bullet's bodies want 16-byte alignment.
    struct aligned_delete {
        void operator()(btRigidBody* body) const;
    };

    std::unique_ptr<btRigidBody, aligned_delete> body_;
    std::shared_ptr<physics::motion_state> motion_state_;
    std::shared_ptr<collision_shape> shape_;
    std::uint32_t simulation_value_;
    float velocity_scale_;
    std::unique_ptr<btRigidBody::btRigidBodyConstructionInfo> construction_info_;
    btVector3 velocity_;
    btVector3 constant_torque_;
    btVector3 linear_factor_;
    btVector3 angular_factor_;
    bool dynamic_;
    bool has_constant_torque_;
    bool initially_sleeping_;
};

}  // namespace zel::graphics::physics
