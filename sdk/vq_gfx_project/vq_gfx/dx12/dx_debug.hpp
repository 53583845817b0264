#pragma once
// The debug layer's messages: which severities a device keeps and how it
// reacts to them (break into a debugger, or throw after checked calls).
#include "sdk/vq_gfx_project/vq_gfx/backend_settings.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_logical_device.hpp"

namespace vq_gfx::dx12 {

// Lets through the severities the threshold keeps (error, warning, info,
// message; the first 4 - debug_message_level of them, errors at least),
// sets break-on-severity for them when the reaction is break, and keeps the
// info queue in `device` when the reaction is throw. Throws the failed-call
// report when the device has no info queue.
void setup_debug_layers(dx_logical_device& device, const backend_settings& settings);

// Throws std::runtime_error with every stored message that passes the
// filter ("ERROR: <text>", ... joined by "\n\n") and clears the stored
// messages, so that each message is reported once; returns when none is
// stored or no info queue is kept.
void check_for_debug_messages_and_throw(const dx_logical_device& device);

}  // namespace vq_gfx::dx12
