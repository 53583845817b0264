#pragma once
// The motion state a Bullet body reports its placement to. It keeps the
// placement the body started from, so a simulation reset puts the body back.
#include <btBulletDynamicsCommon.h>

namespace zel::graphics::physics {

class motion_state : public btDefaultMotionState {
public:
    explicit motion_state(const btTransform& start = btTransform::getIdentity())
        : btDefaultMotionState(start) {}

    // Back to the starting placement.
    void reset() { m_graphicsWorldTrans = m_startWorldTrans; }
};

}  // namespace zel::graphics::physics
