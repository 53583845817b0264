#include <gtest/gtest.h>

#include <string>

#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"
#include "platform/win32/win32.hpp"

namespace {

// Two adapters: the first drives a primary 2560x1440 monitor and a detached
// one, the second a 1920x1080 monitor at 59.94 Hz to the right.
platform::machine_description two_adapters() {
    platform::machine_description d;
    d.adapters.clear();
    auto a = platform::default_adapter();
    a.name = "First";
    a.outputs[0].desktop = {0, 0, 2560, 1440};
    a.outputs[0].work_area = {0, 0, 2560, 1400};
    a.outputs[0].current_mode.width = 2560;
    a.outputs[0].current_mode.height = 1440;
    auto detached = platform::default_output();
    detached.attached = false;
    detached.primary = false;
    a.outputs.push_back(detached);
    auto b = platform::default_adapter();
    b.name = "Second";
    b.outputs[0].device_name = "\\\\.\\DISPLAY9";
    b.outputs[0].monitor_device_id = "\\\\?\\DISPLAY#TEST#9";
    b.outputs[0].primary = false;
    b.outputs[0].desktop = {2560, 0, 4480, 1080};
    b.outputs[0].current_mode.refresh_numerator = 60000;
    b.outputs[0].current_mode.refresh_denominator = 1001;
    d.adapters = {a, b};
    return d;
}

TEST(DisplayFunctions, DisplaysAreNumberedOverAllAdaptersUnlessNamed) {
    platform::scoped_machine machine(two_adapters());
    EXPECT_EQ(platform::win32::display_device_name(0, 0), "\\\\.\\DISPLAY1");
    EXPECT_EQ(platform::win32::display_device_name(0, 1), "\\\\.\\DISPLAY2");
    EXPECT_EQ(platform::win32::display_device_name(1, 0), "\\\\.\\DISPLAY9");
    EXPECT_EQ(platform::win32::display_device_name(2, 0), "");

    DISPLAY_DEVICEA device{};
    device.cb = sizeof device;
    ASSERT_TRUE(EnumDisplayDevicesA(nullptr, 0, &device, 0));
    EXPECT_STREQ(device.DeviceName, "\\\\.\\DISPLAY1");
    EXPECT_STREQ(device.DeviceString, "First");
    EXPECT_EQ(device.StateFlags, DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE);
    ASSERT_TRUE(EnumDisplayDevicesA(nullptr, 1, &device, 0));
    EXPECT_EQ(device.StateFlags, 0u);  // detached
    ASSERT_TRUE(EnumDisplayDevicesA(nullptr, 2, &device, 0));
    EXPECT_STREQ(device.DeviceString, "Second");
    EXPECT_FALSE(EnumDisplayDevicesA(nullptr, 3, &device, 0));
}

TEST(DisplayFunctions, MonitorsOfDisplaysGiveTheirInterfaceName) {
    platform::scoped_machine machine(two_adapters());
    DISPLAY_DEVICEA monitor{};
    monitor.cb = sizeof monitor;
    ASSERT_TRUE(EnumDisplayDevicesA("\\\\.\\DISPLAY9", 0, &monitor, EDD_GET_DEVICE_INTERFACE_NAME));
    EXPECT_STREQ(monitor.DeviceID, "\\\\?\\DISPLAY#TEST#9");
    EXPECT_STREQ(monitor.DeviceName, "\\\\.\\DISPLAY9\\Monitor0");
    EXPECT_FALSE(EnumDisplayDevicesA("\\\\.\\DISPLAY9", 1, &monitor, EDD_GET_DEVICE_INTERFACE_NAME));
    EXPECT_FALSE(EnumDisplayDevicesA("\\\\.\\DISPLAY2", 0, &monitor, 0));  // detached: no monitor
    EXPECT_FALSE(EnumDisplayDevicesA("\\\\.\\NOWHERE", 0, &monitor, 0));
    monitor.cb = 12;
    EXPECT_FALSE(EnumDisplayDevicesA("\\\\.\\DISPLAY9", 0, &monitor, 0));
}

TEST(DisplayFunctions, MonitorInfoHasRectanglesFlagsAndDeviceName) {
    platform::scoped_machine machine(two_adapters());
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(platform::win32::monitor_of_output(0, 0), reinterpret_cast<MONITORINFO*>(&info)));
    EXPECT_EQ(info.rcMonitor.right, 2560);
    EXPECT_EQ(info.rcWork.bottom, 1400);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY1");

    ASSERT_TRUE(GetMonitorInfoA(platform::win32::monitor_of_output(1, 0), reinterpret_cast<MONITORINFO*>(&info)));
    EXPECT_EQ(info.rcMonitor.left, 2560);
    EXPECT_EQ(info.rcWork.left, 2560);  // no work area described: the desktop
    EXPECT_EQ(info.dwFlags, 0u);

    EXPECT_EQ(platform::win32::monitor_of_output(0, 1), nullptr);  // detached
    EXPECT_FALSE(GetMonitorInfoA(nullptr, reinterpret_cast<MONITORINFO*>(&info)));
    info.cbSize = 20;
    EXPECT_FALSE(GetMonitorInfoA(platform::win32::monitor_of_output(0, 0), reinterpret_cast<MONITORINFO*>(&info)));
}

TEST(DisplayFunctions, DisplaySettingsReadTheCurrentModeInWholeHertzAndListDistinctModes) {
    platform::scoped_machine machine(two_adapters());
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    ASSERT_TRUE(EnumDisplaySettingsA("\\\\.\\DISPLAY9", ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);
    EXPECT_EQ(mode.dmDisplayFrequency, 59u);
    EXPECT_EQ(mode.display.dmPosition.x, 2560);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));  // the primary display
    EXPECT_EQ(mode.dmPelsWidth, 2560u);

    // The default modes come in two formats; each size is listed once.
    int listed = 0;
    while (EnumDisplaySettingsA("\\\\.\\DISPLAY1", listed, &mode)) ++listed;
    EXPECT_EQ(listed, 3);

    EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY2", ENUM_CURRENT_SETTINGS, &mode));  // detached
    EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\UNKNOWN", ENUM_CURRENT_SETTINGS, &mode));
    mode.dmSize = 100;
    EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY1", ENUM_CURRENT_SETTINGS, &mode));
}

TEST(DisplayFunctions, EachFunctionTakesItsFault) {
    platform::scoped_faults faults;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    DISPLAY_DEVICEA device{};
    device.cb = sizeof device;
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    platform::inject_fault("GetMonitorInfoA", 0);
    platform::inject_fault("EnumDisplayDevicesA", 0);
    platform::inject_fault("EnumDisplaySettingsA", 0);
    EXPECT_FALSE(GetMonitorInfoA(platform::win32::monitor_of_output(0, 0), &info));
    EXPECT_FALSE(EnumDisplayDevicesA(nullptr, 0, &device, 0));
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_TRUE(GetMonitorInfoA(platform::win32::monitor_of_output(0, 0), &info));
}

TEST(DisplayFunctions, WideFormsGiveTheSameAnswersInWideText) {
    auto machine_description = two_adapters();
    // A device path outside ASCII reaches wide callers whole.
    machine_description.adapters[1].outputs[0].monitor_device_id = "\\\\?\\DISPLAY#M\u00d6N#9";
    platform::scoped_machine machine(machine_description);

    DISPLAY_DEVICEW display{};
    display.cb = sizeof display;
    ASSERT_TRUE(EnumDisplayDevicesW(nullptr, 2, &display, 0));
    EXPECT_EQ(std::wstring(display.DeviceName), L"\\\\.\\DISPLAY9");
    EXPECT_EQ(std::wstring(display.DeviceString), L"Second");
    DISPLAY_DEVICEW monitor{};
    monitor.cb = sizeof monitor;
    ASSERT_TRUE(EnumDisplayDevicesW(display.DeviceName, 0, &monitor, EDD_GET_DEVICE_INTERFACE_NAME));
    EXPECT_EQ(std::wstring(monitor.DeviceID), L"\\\\?\\DISPLAY#M\u00d6N#9");
    display.cb = sizeof(DISPLAY_DEVICEA);  // the narrow record's size is too small for the wide one
    EXPECT_FALSE(EnumDisplayDevicesW(nullptr, 0, &display, 0));

    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(platform::win32::monitor_of_output(1, 0), reinterpret_cast<MONITORINFO*>(&info)));
    EXPECT_EQ(std::wstring(info.szDevice), L"\\\\.\\DISPLAY9");
    EXPECT_EQ(info.rcMonitor.left, 2560);
    info.cbSize = sizeof(MONITORINFOEXA);
    EXPECT_FALSE(GetMonitorInfoW(platform::win32::monitor_of_output(1, 0), reinterpret_cast<MONITORINFO*>(&info)));

    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    ASSERT_TRUE(EnumDisplaySettingsW(L"\\\\.\\DISPLAY9", ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(std::wstring(mode.dmDeviceName), L"\\\\.\\DISPLAY9");
    EXPECT_EQ(mode.display.dmPosition.x, 2560);
    EXPECT_EQ(mode.dmPelsWidth, 1920u);
    EXPECT_EQ(mode.dmPelsHeight, 1080u);
    EXPECT_FALSE(EnumDisplaySettingsW(L"\\\\.\\UNKNOWN", ENUM_CURRENT_SETTINGS, &mode));

    platform::scoped_faults faults;
    platform::inject_fault("EnumDisplayDevicesW", 0);
    platform::inject_fault("GetMonitorInfoW", 0);
    platform::inject_fault("EnumDisplaySettingsW", 0);
    EXPECT_FALSE(EnumDisplayDevicesW(nullptr, 0, &monitor, 0));
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetMonitorInfoW(platform::win32::monitor_of_output(1, 0), reinterpret_cast<MONITORINFO*>(&info)));
    EXPECT_FALSE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
}

}  // namespace
