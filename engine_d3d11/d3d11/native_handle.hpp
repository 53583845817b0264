#pragma once
// A native interface handed out in two parts: a borrowed pointer the giver
// keeps alive, or an owned reference the taker releases. A proxy can so
// hand out a pointer it made for the occasion.
#include "engine/zel/dxgi/com_ptr.hpp"

namespace zel::inline d3d11 {

template <class T>
struct native_handle {
    T* borrowed = nullptr;
    zel::com_ptr<T> owned;

    // The borrowed pointer when set, else the owned one.
    T* get() const { return borrowed ? borrowed : owned.get(); }
};

}  // namespace zel::d3d11
