#pragma once
// What the physics scene builder reads from an item's "zel_rigid_body"
// parameters to make its rigid body.
#include <cstdint>

namespace zel::graphics::physics {

struct rigid_body_description {
    float mass = 0.0f;
    // Scales the local inertia the shape computes for the mass.
    float inertia_scale = 1.0f;
    float friction = 0.5f;
    float linear_damping = 0.0f;
    float angular_damping = 0.0f;
    float restitution = 0.0f;
    // Kept by the body for the simulation.
    std::uint32_t simulation_value = 0;
    // Both the linear and the angular sleeping threshold.
    float sleeping_threshold = 0.8f;
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float constant_torque_impulse_per_second[3] = {0.0f, 0.0f, 0.0f};
    bool is_initially_sleeping = false;
    bool is_movement_locked = false;
    bool is_rotation_x_locked = false;
    bool is_rotation_y_locked = false;
    bool is_rotation_z_locked = false;
};

}  // namespace zel::graphics::physics
