#pragma once
// What the workload application fills to create the one device of a run.
#include <cstdint>

#include <boost/container/static_vector.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/zel/logging/log_registry.hpp"
#include "engine_d3d11/dxgi/adapter.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

struct device_creation_parameters {
    // The adapter to create on; null: the system's default adapter.
    const boost::shared_ptr<zel::dxgi::adapter>* adapter = nullptr;
    // 0 (unknown: the hardware device of the adapter), 2 (reference) or 5 (WARP).
    D3D_DRIVER_TYPE driver_type = D3D_DRIVER_TYPE_UNKNOWN;
    // Requested levels, best first.
    boost::container::static_vector<D3D_FEATURE_LEVEL, 8> feature_levels;
    // D3D11_CREATE_DEVICE_DEBUG when the debug layer is wanted, else 0.
    std::uint32_t flags = 0;
    zel::logging::log_registry* log = nullptr;
    // The renderer may use hardware percentage-closer filtering for shadows.
    bool hardware_pcf = true;
    // More than one GPU renders alternate frames.
    bool multi_gpu = false;
    // -1: decide from the hardware; 0: never minimum-precision shaders;
    // anything else: always.
    std::int32_t min_precision = -1;
};

}  // namespace zel::d3d11
