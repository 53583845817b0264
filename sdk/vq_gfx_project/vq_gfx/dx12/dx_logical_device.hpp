#pragma once
// The record of the device a backend runs on: its native interfaces and how
// it reacts to debug-layer messages.
#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dx12 {

class dx12_backend;

struct dx_logical_device {
    // The backend whose tables (resources, pipelines, layouts, query heaps,
    // clear descriptors, command signatures) command buffers resolve
    // handles through; not owned.
    dx12_backend* backend = nullptr;
    vq_platform::com_ptr<ID3D12Device> native;
    // Empty where the system lacks the interface.
    vq_platform::com_ptr<ID3D12Device2> native2;
    vq_platform::com_ptr<ID3D12Device8> native8;
    // Kept only when debug messages are to throw.
    vq_platform::com_ptr<ID3D12InfoQueue> info_queue;
    // Check for debug messages after creating calls and submissions.
    bool throw_on_debug_messages = false;
    // Give native objects debug names.
    bool debug_names = false;
    // The shader-visible resource and sampler heaps every graphics and
    // compute command buffer binds when it is opened; owned by the backend.
    ID3D12DescriptorHeap* shader_visible_heaps[2] = {nullptr, nullptr};
};

}  // namespace vq_gfx::dx12
