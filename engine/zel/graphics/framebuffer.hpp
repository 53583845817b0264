#pragma once
// The render-target (and depth) views a frame is drawn through, owned: the
// device's descriptors go back to it when the framebuffer goes.
#include <memory>
#include <utility>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/native_descriptor_table.hpp"

namespace zel::graphics {

class framebuffer {
public:
    framebuffer(device& owner, std::unique_ptr<native_framebuffer> native)
        : device_(owner), native_(std::move(native)) {}
    ~framebuffer() { device_.destroy_framebuffer(std::move(native_)); }
    framebuffer(const framebuffer&) = delete;
    framebuffer& operator=(const framebuffer&) = delete;

    const native_framebuffer& native() const { return *native_; }

private:
    device& device_;
    std::unique_ptr<native_framebuffer> native_;
};

}  // namespace zel::graphics
