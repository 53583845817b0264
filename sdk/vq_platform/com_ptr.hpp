#pragma once
// The SDK's owning holder of one COM reference. The engine's holder has the
// same contract (released when destroyed or reset, `receive` for creating
// calls), so the SDK names that one.
#include "engine/zel/dxgi/com_ptr.hpp"

namespace vq_platform {

template <class T>
using com_ptr = zel::com_ptr<T>;

}  // namespace vq_platform
