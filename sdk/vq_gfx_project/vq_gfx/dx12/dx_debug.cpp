#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_debug.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {
namespace {

constexpr D3D12_MESSAGE_SEVERITY kept_order[] = {D3D12_MESSAGE_SEVERITY_ERROR, D3D12_MESSAGE_SEVERITY_WARNING,
                                                 D3D12_MESSAGE_SEVERITY_INFO, D3D12_MESSAGE_SEVERITY_MESSAGE};
constexpr std::uint32_t highest_threshold = 3;

const char* severity_prefix(D3D12_MESSAGE_SEVERITY severity) {
    switch (severity) {
        case D3D12_MESSAGE_SEVERITY_CORRUPTION: return "CORRUPTION: ";
        case D3D12_MESSAGE_SEVERITY_ERROR: return "ERROR: ";
        case D3D12_MESSAGE_SEVERITY_WARNING: return "WARNING: ";
        case D3D12_MESSAGE_SEVERITY_INFO: return "INFO: ";
        case D3D12_MESSAGE_SEVERITY_MESSAGE: return "MESSAGE: ";
    }
    return "";
}

}  // namespace

void setup_debug_layers(dx_logical_device& device, const backend_settings& settings) {
    vq_platform::com_ptr<ID3D12InfoQueue> info_queue;
    VQ_GFX_CHECK_HRESULT_MESSAGE(device.native->QueryInterface(IID_PPV_ARGS(info_queue.receive())),
                                 "Failed to query interface");

    // A threshold past the last one keeps errors only rather than reading
    // past the list.
    const std::uint32_t threshold = std::min(settings.debug_message_level, highest_threshold);
    D3D12_MESSAGE_SEVERITY allowed[4];
    std::copy(std::begin(kept_order), std::end(kept_order), allowed);
    D3D12_INFO_QUEUE_FILTER filter{};
    filter.AllowList.NumSeverities = 4 - threshold;
    filter.AllowList.pSeverityList = allowed;
    info_queue->AddRetrievalFilterEntries(&filter);

    if (settings.debug_error_action == debug_error_action::break_on_message) {
        // From the least severe kept up to errors.
        for (std::uint32_t i = 4 - threshold; i-- > 0;) info_queue->SetBreakOnSeverity(kept_order[i], TRUE);
    } else if (settings.debug_error_action == debug_error_action::throw_after_calls) {
        device.info_queue = info_queue;
    }
}

void check_for_debug_messages_and_throw(const dx_logical_device& device) {
    ID3D12InfoQueue* queue = device.info_queue.get();
    if (!queue) return;
    const std::uint64_t count = queue->GetNumStoredMessagesAllowedByRetrievalFilter();
    if (count == 0) return;

    // Reports name the read as the platform's samples write it.
    auto fail = [](const char* function, HRESULT result) {
        throw std::runtime_error(format_hresult_error_report(
            __FILE__, __LINE__, function, "device.info_queue->GetMessage(0, msg, &message_size)", result));
    };
    std::string text;
    std::vector<std::byte> storage;
    for (std::uint64_t i = 0; i < count; ++i) {
        SIZE_T message_size = 0;
        // The size query answers S_FALSE; anything else is a failure.
        if (const HRESULT hr = queue->GetMessage(i, nullptr, &message_size); hr != S_FALSE)
            fail(__PRETTY_FUNCTION__, hr);
        storage.assign(std::max<SIZE_T>(message_size, sizeof(D3D12_MESSAGE)), std::byte{0});
        auto* msg = reinterpret_cast<D3D12_MESSAGE*>(storage.data());
        if (const HRESULT hr = queue->GetMessage(i, msg, &message_size); FAILED(hr)) fail(__PRETTY_FUNCTION__, hr);
        if (i > 0) text += "\n\n";
        text += severity_prefix(msg->Severity);
        if (msg->pDescription) text += msg->pDescription;
    }
    // Reported once: a message left stored would make every later check
    // throw again.
    queue->ClearStoredMessages();
    throw std::runtime_error(text);
}

}  // namespace vq_gfx::dx12
