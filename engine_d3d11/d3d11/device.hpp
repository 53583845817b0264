#pragma once
// The root of the Direct3D 11 layer: creates the native device and its
// immediate context on the requested adapter, driver type and feature
// level, probes and logs the driver's capabilities once, and owns the
// immediate context, the creation wrappers and the collection of children.
#include <memory>

#include "engine_d3d11/d3d11/device_creation_parameters.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

class device_child_collection;
class device_resources;
class feature_level;
class immediate_device_context;

class device {
public:
    // Throws function_error "D3D11CreateDevice" when no device can be made
    // (after one retry without 11_1 when the runtime does not know it),
    // any_error when a 9_1 device lacks hardware PCF shadows, d3d11_error
    // for a level below 9_1.
    explicit device(const device_creation_parameters& parameters);
    ~device();
    device(const device&) = delete;
    device& operator=(const device&) = delete;

    ID3D11Device* native() const;
    // Null below an 11.1 runtime.
    ID3D11Device1* native1() const;
    const std::shared_ptr<immediate_device_context>& immediate_context() const;
    device_resources& resources() const;
    const d3d11::feature_level& level() const;
    // The scene set-up switches the level 9 paths to follow its content.
    d3d11::feature_level& level();
    device_child_collection& children() const;

    struct pimpl;

private:
    std::unique_ptr<pimpl> m_pimpl;
};

}  // namespace zel::d3d11
