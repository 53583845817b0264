#pragma once
// The engine's collision shape: the Bullet shape bodies collide with, and
// the swept-sphere radius that continuous collision uses for bodies of mass
// 0. The physics scene builder makes one per collision item.
#include <memory>

#include <btBulletCollisionCommon.h>

namespace zel::graphics::physics {

class collision_shape {
public:
    collision_shape(std::unique_ptr<btCollisionShape> shape, float swept_sphere_radius)
        : shape_(std::move(shape)), swept_sphere_radius_(swept_sphere_radius) {}

    btCollisionShape& bullet_shape() const { return *shape_; }
    float swept_sphere_radius() const { return swept_sphere_radius_; }

private:
    std::unique_ptr<btCollisionShape> shape_;
    float swept_sphere_radius_;
};

}  // namespace zel::graphics::physics
