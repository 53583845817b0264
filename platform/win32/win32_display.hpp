#pragma once
// Part of the win32 stand-in (included by platform/win32/win32.hpp): the
// display functions. Declared as the engines call them. Displays, monitors
// and their modes come from the adapters' outputs of the machine description
// (platform/machine/machine.hpp); only attached outputs have a monitor.
#include <cstddef>
#include <cstdint>
#include <string>

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINTL {
    LONG x;
    LONG y;
};

struct HMONITOR__;
using HMONITOR = HMONITOR__*;

// ---- monitor information ------------------------------------------------------
constexpr DWORD MONITORINFOF_PRIMARY = 0x1;
constexpr int CCHDEVICENAME = 32;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

struct MONITORINFOEXA {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
    CHAR szDevice[CCHDEVICENAME];
};
static_assert(sizeof(MONITORINFO) == 40);
static_assert(sizeof(MONITORINFOEXA) == 72);

// cbSize tells which record is passed (MONITORINFO or MONITORINFOEXA); any
// other size fails. Returns 0 for a handle that names no monitor.
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);

// ---- display devices ------------------------------------------------------------
constexpr DWORD EDD_GET_DEVICE_INTERFACE_NAME = 0x1;
constexpr DWORD DISPLAY_DEVICE_ATTACHED_TO_DESKTOP = 0x1;
constexpr DWORD DISPLAY_DEVICE_PRIMARY_DEVICE = 0x4;
constexpr DWORD DISPLAY_DEVICE_ACTIVE = 0x1;
constexpr DWORD DISPLAY_DEVICE_ATTACHED = 0x2;

struct DISPLAY_DEVICEA {
    DWORD cb;
    CHAR DeviceName[32];
    CHAR DeviceString[128];
    DWORD StateFlags;
    CHAR DeviceID[128];
    CHAR DeviceKey[128];
};
static_assert(sizeof(DISPLAY_DEVICEA) == 424);

// Without a device name: the displays ("\\.\DISPLAY1", ...) over all adapter
// outputs in order. With a display's name: its monitor (index 0 only, when
// the output is attached), whose DeviceID is the monitor's device-interface
// name under EDD_GET_DEVICE_INTERFACE_NAME.
BOOL EnumDisplayDevicesA(LPCSTR device, DWORD device_index, DISPLAY_DEVICEA* display_device, DWORD flags);

// ---- display settings -------------------------------------------------------------
constexpr DWORD ENUM_CURRENT_SETTINGS = static_cast<DWORD>(-1);
constexpr DWORD ENUM_REGISTRY_SETTINGS = static_cast<DWORD>(-2);
constexpr DWORD DM_POSITION = 0x00000020;
constexpr DWORD DM_DISPLAYORIENTATION = 0x00000080;
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFLAGS = 0x00200000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
constexpr DWORD DM_INTERLACED = 0x00000002;

struct DEVMODEA {
    BYTE dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    union {
        struct {
            short dmOrientation;
            short dmPaperSize;
            short dmPaperLength;
            short dmPaperWidth;
            short dmScale;
            short dmCopies;
            short dmDefaultSource;
            short dmPrintQuality;
        } printer;
        struct {
            POINTL dmPosition;
            DWORD dmDisplayOrientation;
            DWORD dmDisplayFixedOutput;
        } display;
    };
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODEA) == 156);

// ENUM_CURRENT_SETTINGS (or ENUM_REGISTRY_SETTINGS) reads the display's
// current mode; 0, 1, ... its distinct modes. The frequency is whole hertz
// (59.94 Hz reads as 59). A null device names the primary display. Fails
// for an unknown or unattached display and past the last mode.
BOOL EnumDisplaySettingsA(LPCSTR device, DWORD mode_index, DEVMODEA* mode);

// ---- wide-character forms ---------------------------------------------------------
// The same answers as the narrow calls, with text as wide characters (UTF-32
// here, so the records are larger than the platform's: size fields take
// sizeof of these records). Faults are taken under the wide names.
struct MONITORINFOEXW {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
    WCHAR szDevice[CCHDEVICENAME];
};

struct DISPLAY_DEVICEW {
    DWORD cb;
    WCHAR DeviceName[32];
    WCHAR DeviceString[128];
    DWORD StateFlags;
    WCHAR DeviceID[128];
    WCHAR DeviceKey[128];
};

struct DEVMODEW {
    WCHAR dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    union {
        struct {
            short dmOrientation;
            short dmPaperSize;
            short dmPaperLength;
            short dmPaperWidth;
            short dmScale;
            short dmCopies;
            short dmDefaultSource;
            short dmPrintQuality;
        } printer;
        struct {
            POINTL dmPosition;
            DWORD dmDisplayOrientation;
            DWORD dmDisplayFixedOutput;
        } display;
    };
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    WCHAR dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
BOOL EnumDisplayDevicesW(LPCWSTR device, DWORD device_index, DISPLAY_DEVICEW* display_device, DWORD flags);
BOOL EnumDisplaySettingsW(LPCWSTR device, DWORD mode_index, DEVMODEW* mode);

// ---- what the other stand-ins share with these functions ---------------------------
namespace platform::win32 {

// The display name of an adapter output of the machine description: its
// described name, else "\\.\DISPLAY<n>" with n counting outputs over all
// adapters from 1.
std::string display_device_name(std::size_t adapter, std::size_t output);

// The monitor of an adapter output; null when there is no such output or it
// is not attached to the desktop.
HMONITOR monitor_of_output(std::size_t adapter, std::size_t output);

}  // namespace platform::win32
