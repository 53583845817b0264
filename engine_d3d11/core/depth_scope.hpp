#pragma once
// Nesting of progress reports: whoever makes an active scope has already
// raised the owner's depth by one, and the scope lowers it again when it
// ends, however it ends.
#include <cstdint>

namespace zel::inline d3d11 {

class depth_scope {
public:
    depth_scope(std::int32_t* depth, bool active) : depth_(depth), active_(active && depth) {}
    ~depth_scope() {
        if (active_) --*depth_;
    }
    depth_scope(const depth_scope&) = delete;
    depth_scope& operator=(const depth_scope&) = delete;

private:
    std::int32_t* depth_;
    bool active_;
};

}  // namespace zel::d3d11
