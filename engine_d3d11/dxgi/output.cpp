#include "engine_d3d11/dxgi/output.hpp"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "engine/zel/dxgi/display_mode_ranking.hpp"
#include "engine_d3d11/dxgi/dxgi_errors.hpp"

namespace zel::dxgi::inline d3d11 {
namespace {

// Modes in every scanline order and scaling the output offers.
constexpr UINT enumeration_flags = DXGI_ENUM_MODES_INTERLACED | DXGI_ENUM_MODES_SCALING;

ranked_mode ranked(const DXGI_MODE_DESC& mode) {
    return {mode.Width, mode.Height, mode.RefreshRate, mode.ScanlineOrdering, mode.Scaling};
}

}  // namespace

struct output::state {
    zel::com_ptr<IDXGIOutput> native;
    DXGI_OUTPUT_DESC description{};
    MONITORINFOEXA monitor_info{};
    std::vector<display_mode_list> mode_lists;
};

const std::array<DXGI_FORMAT, 52>& output::listed_formats() {
    static constexpr std::array<std::uint32_t, 52> numbers{2,  3,  4,  6,  7,  8,  10, 11, 12, 13, 14, 16, 17,
                                                           18, 24, 25, 26, 28, 29, 30, 31, 32, 34, 35, 36, 37,
                                                           38, 41, 42, 43, 49, 50, 51, 52, 54, 56, 57, 58, 59,
                                                           61, 62, 63, 64, 65, 66, 67, 68, 69, 85, 86, 87, 88};
    static const std::array<DXGI_FORMAT, 52> formats = [] {
        std::array<DXGI_FORMAT, 52> result{};
        std::transform(numbers.begin(), numbers.end(), result.begin(),
                       [](std::uint32_t n) { return static_cast<DXGI_FORMAT>(n); });
        return result;
    }();
    return formats;
}

output::output(IDXGIOutput* native) : m_state(std::make_unique<state>()) {
    auto& s = *m_state;
    s.native = zel::com_ptr<IDXGIOutput>::share(native);

    if (HRESULT hr = native->GetDesc(&s.description); FAILED(hr)) throw function_error(hr, "IDXGIOutput::GetDesc");

    s.monitor_info.cbSize = sizeof(MONITORINFOEXA);
    if (!GetMonitorInfoA(s.description.Monitor, reinterpret_cast<MONITORINFO*>(&s.monitor_info)))
        throw dxgi_error("GetMonitorInfo() failed.");

    for (DXGI_FORMAT format : listed_formats()) {
        UINT count = 0;
        if (HRESULT hr = native->GetDisplayModeList(format, enumeration_flags, &count, nullptr); FAILED(hr))
            throw function_error(hr, "IDXGIOutput::GetDisplayModeList");
        if (count == 0) continue;
        // The list keeps the length of the first count.
        std::vector<DXGI_MODE_DESC> modes(count);
        UINT filled = count;
        if (HRESULT hr = native->GetDisplayModeList(format, enumeration_flags, &filled, modes.data()); FAILED(hr))
            throw function_error(hr, "IDXGIOutput::GetDisplayModeList");
        s.mode_lists.push_back({format, std::move(modes)});
    }
}

output::~output() = default;

IDXGIOutput* output::native() const { return m_state->native.get(); }
const DXGI_OUTPUT_DESC& output::description() const { return m_state->description; }
const MONITORINFOEXA& output::monitor_info() const { return m_state->monitor_info; }
const std::vector<display_mode_list>& output::display_mode_lists() const { return m_state->mode_lists; }

boost::shared_ptr<display_mode> output::closest_display_mode(const DXGI_MODE_DESC& wanted) const {
    const auto& lists = m_state->mode_lists;
    const auto list = std::find_if(lists.begin(), lists.end(),
                                   [&](const display_mode_list& l) { return l.format == wanted.Format; });
    if (list == lists.end()) throw dxgi_error("Display mode list not found for given format");
    if (list->modes.empty()) throw dxgi_error("output: No display mode for requested format available.");

    std::vector<DXGI_MODE_DESC> sorted = list->modes;
    const ranked_mode requested = ranked(wanted);
    const bool refresh_unspecified = wanted.RefreshRate.Denominator == 0;
    std::sort(sorted.begin(), sorted.end(), [&](const DXGI_MODE_DESC& a, const DXGI_MODE_DESC& b) {
        return prefer_display_mode(requested, refresh_unspecified, rank_order::scaling_then_scanline, ranked(a),
                                   ranked(b));
    });
    return boost::make_shared<display_mode>(display_mode{sorted.front()});
}

}  // namespace zel::dxgi::inline d3d11
