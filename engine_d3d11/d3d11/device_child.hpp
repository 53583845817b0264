#pragma once
// Base of every object made from a device (states, shaders, resources,
// views, contexts), and the device's collection of children.
#include <vector>

namespace zel::inline d3d11 {

class device_child;

class device_child_collection {
public:
    virtual ~device_child_collection() = default;
    virtual void add(device_child* child) = 0;
    // Throws d3d11_error "Direct3D11 device child object not found." for a
    // child that is not in the collection.
    virtual void remove(device_child* child) = 0;
    // Takes the child out when it is in the collection; never throws, so
    // that a child's destructor may call it.
    virtual void leave(device_child* child) noexcept = 0;
};

namespace detail {

class basic_device_child_collection final : public device_child_collection {
public:
    void add(device_child* child) override;
    void remove(device_child* child) override;
    void leave(device_child* child) noexcept override;

    const std::vector<device_child*>& children() const { return m_children; }

private:
    std::vector<device_child*> m_children;
};

}  // namespace detail

class device_child {
public:
    explicit device_child(device_child_collection& children) : m_children(children) {}
    device_child(const device_child&) = delete;
    device_child& operator=(const device_child&) = delete;
    // Children record their collection without joining it; one that has
    // joined leaves it here.
    virtual ~device_child();

    // Empty hooks derived classes may replace.
    virtual void on_device_lost() {}
    virtual void on_device_restored() {}

    device_child_collection& children() const { return m_children; }

private:
    device_child_collection& m_children;
};

}  // namespace zel::d3d11
