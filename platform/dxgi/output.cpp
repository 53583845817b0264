#include <algorithm>
#include <cstring>
#include <cwchar>

#include "platform/dxgi/dxgi_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::dxgi {
namespace {

bool interlaced(const display_mode_description& m) { return m.scanline_ordering == 2 || m.scanline_ordering == 3; }

// Copies a listed mode set out the way both list calls do: the count
// alone, or up to *count records with DXGI_ERROR_MORE_DATA when cut short.
template <class Record, class Convert>
HRESULT copy_out(const std::vector<DXGI_MODE_DESC1>& modes, UINT* count, Record* out, Convert convert) {
    if (!count) return DXGI_ERROR_INVALID_CALL;
    const auto available = static_cast<UINT>(modes.size());
    if (!out) {
        *count = available;
        return S_OK;
    }
    const UINT n = std::min(*count, available);
    for (UINT i = 0; i < n; ++i) out[i] = convert(modes[i]);
    *count = n;
    return n < available ? DXGI_ERROR_MORE_DATA : S_OK;
}

}  // namespace

standin_output::standin_output(std::size_t adapter, std::size_t output, output_description description)
    : adapter_(adapter), output_(output), description_(std::move(description)) {}

HRESULT standin_output::QueryInterface(REFIID riid, void** object) {
    return com::query<IDXGIOutput6, IDXGIOutput5, IDXGIOutput4, IDXGIOutput3, IDXGIOutput2, IDXGIOutput1, IDXGIOutput,
                      IDXGIObject>(this, riid, object);
}

HRESULT standin_output::GetDesc1(DXGI_OUTPUT_DESC1* desc) {
    if (HRESULT hr = com::fault_result("IDXGIOutput6::GetDesc1"); hr != S_OK) return hr;
    if (!desc) return E_INVALIDARG;
    DXGI_OUTPUT_DESC base{};
    if (HRESULT hr = GetDesc(&base); hr != S_OK) return hr;
    DXGI_OUTPUT_DESC1 d{};
    std::wmemcpy(d.DeviceName, base.DeviceName, 32);
    d.DesktopCoordinates = base.DesktopCoordinates;
    d.AttachedToDesktop = base.AttachedToDesktop;
    d.Rotation = base.Rotation;
    d.Monitor = base.Monitor;
    d.BitsPerColor = description_.bits_per_color;
    d.ColorSpace = static_cast<DXGI_COLOR_SPACE_TYPE>(description_.color_space);
    // Chromaticities (x, y) of the colour space's primaries; D65 white.
    const bool wide = description_.color_space == DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020;
    const float red[2] = {wide ? 0.708f : 0.64f, wide ? 0.292f : 0.33f};
    const float green[2] = {wide ? 0.170f : 0.30f, wide ? 0.797f : 0.60f};
    const float blue[2] = {wide ? 0.131f : 0.15f, wide ? 0.046f : 0.06f};
    for (int i = 0; i < 2; ++i) {
        d.RedPrimary[i] = red[i];
        d.GreenPrimary[i] = green[i];
        d.BluePrimary[i] = blue[i];
    }
    d.WhitePoint[0] = 0.3127f;
    d.WhitePoint[1] = 0.3290f;
    d.MinLuminance = description_.min_luminance;
    d.MaxLuminance = description_.max_luminance;
    d.MaxFullFrameLuminance = description_.max_full_frame_luminance;
    *desc = d;
    return S_OK;
}

HRESULT standin_output::GetDesc(DXGI_OUTPUT_DESC* desc) {
    if (HRESULT hr = com::fault_result("IDXGIOutput::GetDesc"); hr != S_OK) return hr;
    if (!desc) return E_INVALIDARG;
    DXGI_OUTPUT_DESC d{};
    const std::wstring name = platform::win32::widen(platform::win32::display_device_name(adapter_, output_));
    std::wcsncpy(d.DeviceName, name.c_str(), 31);
    const auto& r = description_.desktop;
    d.DesktopCoordinates = {r.left, r.top, r.right, r.bottom};
    d.AttachedToDesktop = description_.attached ? TRUE : FALSE;
    d.Rotation = static_cast<DXGI_MODE_ROTATION>(description_.rotation);
    d.Monitor = platform::win32::monitor_of_output(adapter_, output_);
    *desc = d;
    return S_OK;
}

std::vector<DXGI_MODE_DESC1> standin_output::modes(DXGI_FORMAT format, UINT flags) const {
    std::vector<DXGI_MODE_DESC1> list;
    for (const auto& m : description_.modes) {
        if (m.format != format) continue;
        if (interlaced(m) && !(flags & DXGI_ENUM_MODES_INTERLACED)) continue;
        if (m.scaling != 0 && !(flags & DXGI_ENUM_MODES_SCALING)) continue;
        if (m.stereo && !(flags & DXGI_ENUM_MODES_STEREO)) continue;
        list.push_back(DXGI_MODE_DESC1{m.width, m.height, {m.refresh_numerator, m.refresh_denominator}, format,
                                       static_cast<DXGI_MODE_SCANLINE_ORDER>(m.scanline_ordering),
                                       static_cast<DXGI_MODE_SCALING>(m.scaling), m.stereo ? TRUE : FALSE});
    }
    return list;
}

HRESULT standin_output::GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* desc) {
    if (HRESULT hr = com::fault_result("IDXGIOutput::GetDisplayModeList"); hr != S_OK) return hr;
    // The older list has no stereo modes.
    auto list = modes(format, flags & ~DXGI_ENUM_MODES_STEREO);
    return copy_out(list, count, desc, [](const DXGI_MODE_DESC1& m) {
        return DXGI_MODE_DESC{m.Width, m.Height, m.RefreshRate, m.Format, m.ScanlineOrdering, m.Scaling};
    });
}

HRESULT standin_output::GetDisplayModeList1(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC1* desc) {
    if (HRESULT hr = com::fault_result("IDXGIOutput1::GetDisplayModeList1"); hr != S_OK) return hr;
    return copy_out(modes(format, flags), count, desc, [](const DXGI_MODE_DESC1& m) { return m; });
}

}  // namespace platform::dxgi
