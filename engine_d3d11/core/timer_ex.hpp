#pragma once
// The process-wide timing recorder the renderers consult around expensive
// passes. It is made disabled and without a device and nothing enables it:
// callers test `enabled` and, while it is false, call nothing else.
class ID3D11Device;

namespace zel::inline d3d11 {

class TimerEx {
public:
    virtual ~TimerEx() = default;

    // Made on first use, destroyed at process exit.
    static TimerEx& instance();

    ID3D11Device* device = nullptr;
    bool enabled = false;
};

}  // namespace zel::d3d11
