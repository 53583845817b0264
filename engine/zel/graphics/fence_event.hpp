#pragma once
// An operating-system event the CPU blocks on until a fence gets somewhere.
#include <cstdint>

namespace zel::graphics {

class fence_event {
public:
    virtual ~fence_event();
    // True only when the event was signalled within the time.
    virtual bool wait(std::int32_t milliseconds) = 0;
    virtual void wait() = 0;
    virtual void reset() = 0;
};

}  // namespace zel::graphics
