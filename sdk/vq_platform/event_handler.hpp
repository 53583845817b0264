#pragma once
// What a program window reports its events to.
#include "sdk/vq_platform/event.hpp"

namespace vq_platform {

class event_handler {
public:
    virtual ~event_handler() = default;
    // True when the event was handled: the window then skips the default
    // processing, and a handled close or Escape press ends the message loop.
    virtual bool handle(const event& e) = 0;
};

}  // namespace vq_platform
