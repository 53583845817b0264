#include "engine/zel/dxgi/output.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/dxgi/display_mode_preference.hpp"
#include "engine/zel/dxgi/dxgi_errors.hpp"

namespace zel::dxgi {

struct output::state {
    com_ptr<IDXGIOutput1> native;
    DXGI_OUTPUT_DESC description{};
    MONITORINFOEXA monitor_info{};
    std::vector<display_mode_list> mode_lists;
    DISPLAY_DEVICEA display_device{};
};

const std::array<DXGI_FORMAT, 52>& output::listed_formats() {
    static constexpr std::array<DXGI_FORMAT, 52> formats{
        DXGI_FORMAT_R32G32B32A32_FLOAT, DXGI_FORMAT_R32G32B32A32_UINT,  DXGI_FORMAT_R32G32B32A32_SINT,
        DXGI_FORMAT_R32G32B32_FLOAT,    DXGI_FORMAT_R32G32B32_UINT,     DXGI_FORMAT_R32G32B32_SINT,
        DXGI_FORMAT_R16G16B16A16_FLOAT, DXGI_FORMAT_R16G16B16A16_UNORM, DXGI_FORMAT_R16G16B16A16_UINT,
        DXGI_FORMAT_R16G16B16A16_SNORM, DXGI_FORMAT_R16G16B16A16_SINT,  DXGI_FORMAT_R32G32_FLOAT,
        DXGI_FORMAT_R32G32_UINT,        DXGI_FORMAT_R32G32_SINT,        DXGI_FORMAT_R10G10B10A2_UNORM,
        DXGI_FORMAT_R10G10B10A2_UINT,   DXGI_FORMAT_R11G11B10_FLOAT,    DXGI_FORMAT_R8G8B8A8_UNORM,
        DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, DXGI_FORMAT_R8G8B8A8_UINT,     DXGI_FORMAT_R8G8B8A8_SNORM,
        DXGI_FORMAT_R8G8B8A8_SINT,      DXGI_FORMAT_R16G16_FLOAT,       DXGI_FORMAT_R16G16_UNORM,
        DXGI_FORMAT_R16G16_UINT,        DXGI_FORMAT_R16G16_SNORM,       DXGI_FORMAT_R16G16_SINT,
        DXGI_FORMAT_R32_FLOAT,          DXGI_FORMAT_R32_UINT,           DXGI_FORMAT_R32_SINT,
        DXGI_FORMAT_R8G8_UNORM,         DXGI_FORMAT_R8G8_UINT,          DXGI_FORMAT_R8G8_SNORM,
        DXGI_FORMAT_R8G8_SINT,          DXGI_FORMAT_R16_FLOAT,          DXGI_FORMAT_R16_UNORM,
        DXGI_FORMAT_R16_UINT,           DXGI_FORMAT_R16_SNORM,          DXGI_FORMAT_R16_SINT,
        DXGI_FORMAT_R8_UNORM,           DXGI_FORMAT_R8_UINT,            DXGI_FORMAT_R8_SNORM,
        DXGI_FORMAT_R8_SINT,            DXGI_FORMAT_A8_UNORM,           DXGI_FORMAT_R1_UNORM,
        DXGI_FORMAT_R9G9B9E5_SHAREDEXP, DXGI_FORMAT_R8G8_B8G8_UNORM,    DXGI_FORMAT_G8R8_G8B8_UNORM,
        DXGI_FORMAT_B5G6R5_UNORM,       DXGI_FORMAT_B5G5R5A1_UNORM,     DXGI_FORMAT_B8G8R8A8_UNORM,
        DXGI_FORMAT_B8G8R8X8_UNORM,
    };
    return formats;
}

output::output(IDXGIOutput1* native) : state_(std::make_unique<state>()) {
    auto& s = *state_;
    s.native = com_ptr<IDXGIOutput1>::share(native);
    if (HRESULT hr = s.native->GetDesc(&s.description); hr != S_OK) throw function_error(hr, "IDXGIOutput::GetDesc");

    s.monitor_info.cbSize = sizeof(MONITORINFOEXA);
    if (!GetMonitorInfoA(s.description.Monitor, reinterpret_cast<MONITORINFO*>(&s.monitor_info)))
        throw dxgi_error("GetMonitorInfo() failed.");

    s.display_device.cb = sizeof(DISPLAY_DEVICEA);
    if (!EnumDisplayDevicesA(s.monitor_info.szDevice, 0, &s.display_device, EDD_GET_DEVICE_INTERFACE_NAME))
        throw dxgi_error("EnumDisplayDevicesA() failed.");

    enumerate_display_modes();
}

output::~output() {
    // The mode lists go first, then the native output.
    state_->mode_lists.clear();
    state_->native.reset();
}

void output::enumerate_display_modes() {
    constexpr UINT flags = DXGI_ENUM_MODES_INTERLACED | DXGI_ENUM_MODES_SCALING;
    auto& s = *state_;
    for (DXGI_FORMAT format : listed_formats()) {
        UINT count = 0;
        if (HRESULT hr = s.native->GetDisplayModeList(format, flags, &count, nullptr); hr != S_OK)
            throw function_error(hr, "IDXGIOutput::GetDisplayModeList");
        if (count == 0) continue;
        std::vector<DXGI_MODE_DESC1> records(count);
        if (HRESULT hr = s.native->GetDisplayModeList1(format, flags, &count, records.data()); hr != S_OK)
            throw function_error(hr, "IDXGIOutput::GetDisplayModeList");
        // Modes that went away between the two calls would stay as zeroed
        // records, which no window could use.
        records.resize(std::min<std::size_t>(count, records.size()));
        display_mode_list list{format, {}};
        list.modes.reserve(records.size());
        for (const auto& r : records) list.modes.emplace_back(r);
        s.mode_lists.push_back(std::move(list));
    }
}

IDXGIOutput1* output::native() const { return state_->native.get(); }
const DXGI_OUTPUT_DESC& output::description() const { return state_->description; }
const MONITORINFOEXA& output::monitor_info() const { return state_->monitor_info; }
const std::vector<display_mode_list>& output::display_mode_lists() const { return state_->mode_lists; }

std::pair<std::uint32_t, std::uint32_t> output::monitor_size() const {
    const RECT& r = state_->monitor_info.rcMonitor;
    return {static_cast<std::uint32_t>(std::llabs(std::int64_t{r.right} - r.left)),
            static_cast<std::uint32_t>(std::llabs(std::int64_t{r.bottom} - r.top))};
}

std::pair<std::int32_t, std::int32_t> output::monitor_origin() const {
    return {state_->monitor_info.rcMonitor.left, state_->monitor_info.rcMonitor.top};
}

std::pair<std::int32_t, std::int32_t> output::work_area_origin() const {
    return {state_->monitor_info.rcWork.left, state_->monitor_info.rcWork.top};
}

DXGI_RATIONAL output::current_refresh_rate() const {
    DEVMODEA mode{};
    mode.dmSize = sizeof(DEVMODEA);
    if (!EnumDisplaySettingsA(state_->monitor_info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) return {60, 1};
    return {mode.dmDisplayFrequency, 1};
}

std::string output::device_id() const {
    const auto& id = state_->display_device.DeviceID;
    return std::string(id, strnlen(id, sizeof id));
}

std::shared_ptr<display_mode> output::find_display_mode(const display_mode& requested) const {
    const auto& lists = state_->mode_lists;
    const auto list = std::find_if(lists.begin(), lists.end(),
                                   [&](const display_mode_list& l) { return l.format == requested.format; });
    if (list == lists.end()) throw dxgi_error("Display mode list not found for given format");
    if (list->modes.empty()) throw dxgi_error("output: No display mode for requested format available.");
    std::vector<display_mode> sorted = list->modes;
    std::sort(sorted.begin(), sorted.end(),
              display_mode_preference(requested, requested.refresh_rate.Denominator == 0));
    return std::make_shared<display_mode>(sorted.front());
}

}  // namespace zel::dxgi
