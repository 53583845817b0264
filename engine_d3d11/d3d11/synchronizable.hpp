#pragma once
// Caches written while many threads record a frame and merged once per
// frame at a quiet point.
namespace zel::inline d3d11 {

class synchronizable {
public:
    virtual ~synchronizable() = default;
    // Merges what was made since the last call into the lock-free phase.
    virtual void synchronize() = 0;
};

}  // namespace zel::d3d11
