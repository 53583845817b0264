#include "engine/zel/graphics/physics/rigid_body.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zel::graphics::physics;

std::shared_ptr<collision_shape> sphere(float radius = 1.0f) {
    return std::make_shared<collision_shape>(std::make_unique<btSphereShape>(radius), 0.25f);
}

std::shared_ptr<collision_shape> box() {
    return std::make_shared<collision_shape>(std::make_unique<btBoxShape>(btVector3(1, 2, 3)), 0.5f);
}

std::shared_ptr<rigid_body> make_body(const rigid_body_description& d, std::shared_ptr<collision_shape> shape,
                                      float velocity_scale = 1.0f) {
    return std::make_shared<rigid_body>(d, std::move(shape), std::make_shared<motion_state>(), velocity_scale);
}

void expect_vector(const btVector3& v, float x, float y, float z, const char* what) {
    EXPECT_FLOAT_EQ(v.x(), x) << what;
    EXPECT_FLOAT_EQ(v.y(), y) << what;
    EXPECT_FLOAT_EQ(v.z(), z) << what;
}

TEST(RigidBodies, MassZeroMakesAKinematicBody) {
    for (bool sleeping : {false, true}) {
        rigid_body_description d;
        d.velocity[0] = 3.0f;
        d.is_initially_sleeping = sleeping;
        const auto body = make_body(d, box());
        EXPECT_FALSE(body->dynamic());
        expect_vector(body->construction_info().m_localInertia, 0, 0, 0, "inertia");
        EXPECT_TRUE(body->body().getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
        EXPECT_EQ(body->body().getActivationState(), sleeping ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        expect_vector(body->body().getLinearVelocity(), 0, 0, 0, "no initial velocity");
        EXPECT_FLOAT_EQ(body->body().getCcdSweptSphereRadius(), 0.5f);
        EXPECT_FLOAT_EQ(body->body().getCcdMotionThreshold(), 0.001f);
    }
}

TEST(RigidBodies, DynamicBodiesTakeTheDescription) {
    rigid_body_description d;
    d.mass = 2.0f;
    d.inertia_scale = 3.0f;
    d.friction = 0.7f;
    d.linear_damping = 0.1f;
    d.angular_damping = 0.2f;
    d.restitution = 0.4f;
    d.sleeping_threshold = 0.05f;
    d.velocity[1] = 4.0f;
    d.simulation_value = 17;
    const auto body = make_body(d, sphere(), 0.5f);
    const auto& info = body->construction_info();
    // A solid sphere of mass 2 and radius 1: 0.4 · m · r², scaled by 3.
    expect_vector(info.m_localInertia, 2.4f, 2.4f, 2.4f, "inertia");
    EXPECT_FLOAT_EQ(info.m_friction, 0.7f);
    EXPECT_FLOAT_EQ(info.m_linearDamping, 0.1f);
    EXPECT_FLOAT_EQ(info.m_angularDamping, 0.2f);
    EXPECT_FLOAT_EQ(info.m_restitution, 0.4f);
    EXPECT_FLOAT_EQ(info.m_linearSleepingThreshold, 0.05f);
    EXPECT_FLOAT_EQ(info.m_angularSleepingThreshold, 0.05f);
    EXPECT_FLOAT_EQ(info.m_rollingFriction, 0.0f) << "Bullet's default";
    expect_vector(body->body().getLinearVelocity(), 0, 2.0f, 0, "velocity times its scale");
    EXPECT_EQ(body->body().getActivationState(), ACTIVE_TAG);
    EXPECT_FALSE(body->body().getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
    EXPECT_EQ(body->simulation_value(), 17u);
    EXPECT_FALSE(body->has_constant_torque());

    d.is_initially_sleeping = true;
    d.constant_torque_impulse_per_second[2] = 1.0f;
    const auto sleeper = make_body(d, sphere());
    EXPECT_EQ(sleeper->body().getActivationState(), ISLAND_SLEEPING);
    EXPECT_TRUE(sleeper->has_constant_torque());
}

TEST(RigidBodies, RoundShapesGetAdditionalAngularDamping) {
    const struct {
        const char* name;
        std::shared_ptr<collision_shape> shape;
        bool damped;
    } cases[] = {
        {"sphere", sphere(), true},
        {"cylinder", std::make_shared<collision_shape>(std::make_unique<btCylinderShape>(btVector3(1, 1, 1)), 0.f),
         true},
        {"box", box(), false},
    };
    for (const auto& c : cases) {
        rigid_body_description d;
        d.mass = 1.0f;
        d.angular_damping = 0.3f;
        const auto& info = make_body(d, c.shape)->construction_info();
        EXPECT_EQ(info.m_additionalDamping, c.damped) << c.name;
        EXPECT_FLOAT_EQ(info.m_additionalAngularDampingThresholdSqr, c.damped ? 3.0f : 0.01f) << c.name;
        EXPECT_FLOAT_EQ(info.m_additionalAngularDampingFactor, c.damped ? 0.5f : 0.01f) << c.name;
    }
}

TEST(RigidBodies, LocksZeroTheirFactors) {
    rigid_body_description d;
    d.mass = 1.0f;
    d.is_rotation_y_locked = true;
    const auto turning = make_body(d, box());
    expect_vector(turning->body().getLinearFactor(), 1, 1, 1, "linear");
    expect_vector(turning->body().getAngularFactor(), 1, 0, 1, "angular");

    d.is_movement_locked = true;
    const auto locked = make_body(d, box());
    expect_vector(locked->body().getLinearFactor(), 0, 0, 0, "linear, locked");
    expect_vector(locked->body().getAngularFactor(), 0, 0, 0, "angular, locked");
}

TEST(RigidBodies, ARemadeBodyGetsItsStateAgain) {
    rigid_body_description d;
    d.mass = 1.0f;
    d.velocity[0] = 1.0f;
    d.is_rotation_x_locked = true;
    const auto body = make_body(d, sphere());
    body->body().setLinearVelocity(btVector3(9, 9, 9));
    body->recreate_body();
    expect_vector(body->body().getLinearVelocity(), 1, 0, 0, "velocity");
    expect_vector(body->body().getAngularFactor(), 0, 1, 1, "angular");
    EXPECT_EQ(body->body().getMotionState(), body->motion_state().get());
}

}  // namespace
