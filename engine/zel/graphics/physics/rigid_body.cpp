#include "engine/zel/graphics/physics/rigid_body.hpp"

#include <new>

namespace zel::graphics::physics {
namespace {

constexpr int sphere_shape = SPHERE_SHAPE_PROXYTYPE;
constexpr int multi_sphere_shape = MULTI_SPHERE_SHAPE_PROXYTYPE;
constexpr int cylinder_shape = CYLINDER_SHAPE_PROXYTYPE;
static_assert(sphere_shape == 8 && multi_sphere_shape == 9 && cylinder_shape == 13);

}  // namespace

void rigid_body::aligned_delete::operator()(btRigidBody* body) const {
    body->~btRigidBody();
    btAlignedFree(body);
}

rigid_body::rigid_body(const rigid_body_description& description, std::shared_ptr<collision_shape> shape,
                       std::shared_ptr<physics::motion_state> motion_state, float velocity_scale)
    : motion_state_(std::move(motion_state)), shape_(std::move(shape)),
      simulation_value_(description.simulation_value), velocity_scale_(velocity_scale),
      dynamic_(description.mass != 0.0f), initially_sleeping_(description.is_initially_sleeping) {
    btCollisionShape& bullet_shape = shape_->bullet_shape();
    btVector3 local_inertia(0, 0, 0);
    if (dynamic_) bullet_shape.calculateLocalInertia(description.mass, local_inertia);
    local_inertia *= description.inertia_scale;

    construction_info_ = std::make_unique<btRigidBody::btRigidBodyConstructionInfo>(
        description.mass, motion_state_.get(), &bullet_shape, local_inertia);
    btRigidBody::btRigidBodyConstructionInfo& info = *construction_info_;
    info.m_friction = description.friction;
    info.m_linearDamping = description.linear_damping;
    info.m_angularDamping = description.angular_damping;
    info.m_restitution = description.restitution;
    info.m_linearSleepingThreshold = description.sleeping_threshold;
    info.m_angularSleepingThreshold = description.sleeping_threshold;
    const int type = bullet_shape.getShapeType();
    if (type == sphere_shape || type == multi_sphere_shape || type == cylinder_shape) {
        info.m_additionalDamping = true;
        info.m_additionalAngularDampingThresholdSqr = description.angular_damping * 10.0f;
        info.m_additionalAngularDampingFactor = 0.5f;
    }

    const float* v = description.velocity;
    const float* t = description.constant_torque_impulse_per_second;
    velocity_ = btVector3(v[0], v[1], v[2]);
    constant_torque_ = btVector3(t[0], t[1], t[2]);
    constant_torque_.setW(0);
    has_constant_torque_ = constant_torque_.length() != 0;

    const bool locked = description.is_movement_locked;
    linear_factor_ = locked ? btVector3(0, 0, 0) : btVector3(1, 1, 1);
    angular_factor_ = locked ? btVector3(0, 0, 0)
                             : btVector3(description.is_rotation_x_locked ? 0 : 1,
                                         description.is_rotation_y_locked ? 0 : 1,
                                         description.is_rotation_z_locked ? 0 : 1);
    recreate_body();
}

// The body goes first: it refers to the shape and the motion state.
rigid_body::~rigid_body() { body_.reset(); }

void rigid_body::recreate_body() {
    body_.reset();
    void* memory = btAlignedAlloc(sizeof(btRigidBody), 16);
    if (!memory) throw std::bad_alloc();
    try {
        body_.reset(new (memory) btRigidBody(*construction_info_));
    } catch (...) {
        btAlignedFree(memory);
        throw;
    }
    apply_state();
}

void rigid_body::apply_state() {
    btRigidBody& b = *body_;
    b.setLinearFactor(linear_factor_);
    b.setAngularFactor(angular_factor_);
    const int state = b.getActivationState();
    const bool pinned = state == DISABLE_DEACTIVATION || state == DISABLE_SIMULATION;
    if (dynamic_) {
        b.setLinearVelocity(velocity_ * velocity_scale_);
        if (!pinned) b.setActivationState(initially_sleeping_ ? ISLAND_SLEEPING : ACTIVE_TAG);
        return;
    }
    if (!pinned) b.setActivationState(initially_sleeping_ ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setCcdSweptSphereRadius(shape_->swept_sphere_radius());
    b.setCcdMotionThreshold(0.001f);
}

}  // namespace zel::graphics::physics
