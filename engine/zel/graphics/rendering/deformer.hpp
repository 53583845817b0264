#pragma once
// A bone of a skinned geometry: the item node that moves it and the offset
// matrix that takes the geometry's bind pose into the bone's space. Every
// bone node has an item with a frame; the geometry build guarantees it.
#include "engine/zel/math/matrix.hpp"

namespace zel::graphics::rendering {

class item_node;

struct deformer {
    item_node* bone = nullptr;
    math::matrix4 offset = math::matrix4::identity();
};

}  // namespace zel::graphics::rendering
