// Displays, monitors and display settings from the adapter outputs of the
// machine description.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"
#include "platform/win32/window_system.hpp"

namespace {

struct located_output {
    std::size_t adapter;
    std::size_t output;
    std::size_t ordinal;  // position over all adapters, from 0
    const platform::output_description* description;
};

std::vector<located_output> all_outputs() {
    std::vector<located_output> list;
    const auto& adapters = platform::machine().adapters;
    for (std::size_t a = 0; a < adapters.size(); ++a)
        for (std::size_t o = 0; o < adapters[a].outputs.size(); ++o)
            list.push_back({a, o, list.size(), &adapters[a].outputs[o]});
    return list;
}

std::string device_name_of(const located_output& l) {
    if (!l.description->device_name.empty()) return l.description->device_name;
    return "\\\\.\\DISPLAY" + std::to_string(l.ordinal + 1);
}

std::string monitor_id_of(const located_output& l) {
    if (!l.description->monitor_device_id.empty()) return l.description->monitor_device_id;
    const std::string n = std::to_string(l.ordinal + 1);
    return "\\\\?\\DISPLAY#HDL000" + n + "#" + n + "&0&UID" + n + "#{monitor}";
}

// Text copied into a fixed record field, always terminated.
template <std::size_t N, class C>
void copy_text(C (&field)[N], const std::string& text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

// The same into a wide field: the text's code points.
template <std::size_t N>
void copy_text(WCHAR (&field)[N], const std::string& text) {
    const std::wstring wide = platform::win32::widen(text);
    const std::size_t n = std::min(wide.size(), N - 1);
    std::wmemcpy(field, wide.data(), n);
    field[n] = 0;
}

const located_output* find_by_name(const std::vector<located_output>& outputs, LPCSTR name) {
    for (const auto& l : outputs) {
        if (name ? device_name_of(l) == name : l.description->primary && l.description->attached) return &l;
    }
    return nullptr;
}

template <class Mode>
void fill_mode(Mode* mode, const platform::display_mode_description& m, const located_output& l) {
    mode->dmFields = DM_POSITION | DM_DISPLAYORIENTATION | DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT |
                     DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
    copy_text(mode->dmDeviceName, device_name_of(l));
    mode->display.dmPosition = {l.description->desktop.left, l.description->desktop.top};
    // DXGI numbers rotations from 1 (identity); display settings from 0.
    mode->display.dmDisplayOrientation = l.description->rotation > 0 ? l.description->rotation - 1 : 0;
    mode->dmBitsPerPel = 32;
    mode->dmPelsWidth = m.width;
    mode->dmPelsHeight = m.height;
    mode->dmDisplayFlags = (m.scanline_ordering == 2 || m.scanline_ordering == 3) ? DM_INTERLACED : 0;
    mode->dmDisplayFrequency = m.refresh_denominator ? m.refresh_numerator / m.refresh_denominator : 0;
}

// The three calls for both record kinds; `call` names the fault each takes.
template <class InfoEx>
BOOL get_monitor_info(const char* call, HMONITOR monitor, MONITORINFO* info) {
    if (platform::take_fault(call)) return FALSE;
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(InfoEx))) return FALSE;
    const auto outputs = all_outputs();
    const auto index = reinterpret_cast<std::uintptr_t>(monitor);
    if (index == 0 || index > outputs.size()) return FALSE;
    const located_output& l = outputs[index - 1];
    if (!l.description->attached) return FALSE;
    const auto& d = *l.description;
    info->rcMonitor = {d.desktop.left, d.desktop.top, d.desktop.right, d.desktop.bottom};
    const bool no_work_area =
        d.work_area.left == 0 && d.work_area.top == 0 && d.work_area.right == 0 && d.work_area.bottom == 0;
    const auto& w = no_work_area ? d.desktop : d.work_area;
    info->rcWork = {w.left, w.top, w.right, w.bottom};
    info->dwFlags = d.primary ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(InfoEx)) copy_text(reinterpret_cast<InfoEx*>(info)->szDevice, device_name_of(l));
    return TRUE;
}

template <class Device>
BOOL enum_display_devices(const char* call, const std::string* device, DWORD device_index, Device* display_device,
                          DWORD flags) {
    if (platform::take_fault(call)) return FALSE;
    if (!display_device || display_device->cb < sizeof(Device)) return FALSE;
    const auto outputs = all_outputs();
    const auto& adapters = platform::machine().adapters;
    Device record{};
    record.cb = display_device->cb;
    if (!device) {
        if (device_index >= outputs.size()) return FALSE;
        const located_output& l = outputs[device_index];
        const auto& adapter = adapters[l.adapter];
        copy_text(record.DeviceName, device_name_of(l));
        copy_text(record.DeviceString, adapter.name);
        record.StateFlags = (l.description->attached ? DISPLAY_DEVICE_ATTACHED_TO_DESKTOP : 0) |
                            (l.description->primary ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0);
        char id[64];
        std::snprintf(id, sizeof id, "PCI\\VEN_%04X&DEV_%04X", adapter.vendor_id & 0xFFFF,
                      adapter.device_id & 0xFFFF);
        copy_text(record.DeviceID, id);
    } else {
        const located_output* l = find_by_name(outputs, device->c_str());
        if (!l || !l->description->attached || device_index != 0) return FALSE;
        copy_text(record.DeviceName, device_name_of(*l) + "\\Monitor0");
        copy_text(record.DeviceString, l->description->monitor_name);
        record.StateFlags = DISPLAY_DEVICE_ACTIVE | DISPLAY_DEVICE_ATTACHED;
        copy_text(record.DeviceID, (flags & EDD_GET_DEVICE_INTERFACE_NAME)
                                       ? monitor_id_of(*l)
                                       : "MONITOR\\HDL000" + std::to_string(l->ordinal + 1));
    }
    *display_device = record;
    return TRUE;
}

template <class Mode>
BOOL enum_display_settings(const char* call, const std::string* device, DWORD mode_index, Mode* mode) {
    if (platform::take_fault(call)) return FALSE;
    if (!mode) return FALSE;
    const auto outputs = all_outputs();
    const located_output* l = find_by_name(outputs, device ? device->c_str() : nullptr);
    if (!l || !l->description->attached) return FALSE;
    const WORD size = mode->dmSize;
    const WORD extra = mode->dmDriverExtra;
    if (size < sizeof(Mode)) return FALSE;
    Mode filled{};
    filled.dmSize = size;
    filled.dmDriverExtra = extra;
    if (mode_index == ENUM_CURRENT_SETTINGS || mode_index == ENUM_REGISTRY_SETTINGS) {
        fill_mode(&filled, l->description->current_mode, *l);
    } else {
        // Display settings list each size, frequency and interlacing once,
        // whatever formats and scalings the monitor offers it in.
        std::vector<Mode> distinct;
        for (const auto& m : l->description->modes) {
            Mode candidate{};
            fill_mode(&candidate, m, *l);
            const auto key = [](const Mode& d) {
                return std::tuple(d.dmPelsWidth, d.dmPelsHeight, d.dmDisplayFrequency, d.dmDisplayFlags);
            };
            if (std::none_of(distinct.begin(), distinct.end(),
                             [&](const Mode& d) { return key(d) == key(candidate); }))
                distinct.push_back(candidate);
        }
        if (mode_index >= distinct.size()) return FALSE;
        filled = distinct[mode_index];
        filled.dmSize = size;
        filled.dmDriverExtra = extra;
    }
    *mode = filled;
    return TRUE;
}

// A device name of a call: absent, or its UTF-8 text.
std::optional<std::string> device_text(LPCSTR device) {
    return device ? std::optional<std::string>(device) : std::nullopt;
}
std::optional<std::string> device_text(LPCWSTR device) {
    return device ? std::optional<std::string>(platform::win32::narrow(device)) : std::nullopt;
}

}  // namespace

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    return get_monitor_info<MONITORINFOEXA>("GetMonitorInfoA", monitor, info);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
    return get_monitor_info<MONITORINFOEXW>("GetMonitorInfoW", monitor, info);
}

BOOL EnumDisplayDevicesA(LPCSTR device, DWORD device_index, DISPLAY_DEVICEA* display_device, DWORD flags) {
    const auto name = device_text(device);
    return enum_display_devices("EnumDisplayDevicesA", name ? &*name : nullptr, device_index, display_device, flags);
}

BOOL EnumDisplayDevicesW(LPCWSTR device, DWORD device_index, DISPLAY_DEVICEW* display_device, DWORD flags) {
    const auto name = device_text(device);
    return enum_display_devices("EnumDisplayDevicesW", name ? &*name : nullptr, device_index, display_device, flags);
}

BOOL EnumDisplaySettingsA(LPCSTR device, DWORD mode_index, DEVMODEA* mode) {
    const auto name = device_text(device);
    return enum_display_settings("EnumDisplaySettingsA", name ? &*name : nullptr, mode_index, mode);
}

BOOL EnumDisplaySettingsW(LPCWSTR device, DWORD mode_index, DEVMODEW* mode) {
    const auto name = device_text(device);
    return enum_display_settings("EnumDisplaySettingsW", name ? &*name : nullptr, mode_index, mode);
}

namespace platform::win32 {

std::string display_device_name(std::size_t adapter, std::size_t output) {
    for (const auto& l : all_outputs())
        if (l.adapter == adapter && l.output == output) return device_name_of(l);
    return {};
}

RECT primary_monitor_rect() {
    const auto outputs = all_outputs();
    const located_output* l = find_by_name(outputs, nullptr);
    if (!l) return RECT{0, 0, 0, 0};
    const auto& r = l->description->desktop;
    return RECT{r.left, r.top, r.right, r.bottom};
}

HMONITOR monitor_of_output(std::size_t adapter, std::size_t output) {
    for (const auto& l : all_outputs())
        if (l.adapter == adapter && l.output == output && l.description->attached)
            return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(l.ordinal + 1));
    return nullptr;
}

}  // namespace platform::win32
