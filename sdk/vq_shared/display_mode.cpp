#include "sdk/vq_shared/display_mode.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "sdk/vq_shared/dxgi_check.hpp"

namespace vq_gfx::dxgi {
namespace {

bool covers(const display_mode& m, const display_mode& requested) {
    return m.width >= requested.width && m.height >= requested.height;
}

float aspect_distance(const display_mode& m, const display_mode& requested) {
    return std::fabs(static_cast<float>(m.width) / static_cast<float>(m.height) -
                     static_cast<float>(requested.width) / static_cast<float>(requested.height));
}

std::int64_t area_distance(const display_mode& m, const display_mode& requested) {
    return std::llabs(static_cast<std::int64_t>(m.width) * m.height -
                      static_cast<std::int64_t>(requested.width) * requested.height);
}

// Rows: requested scaling; columns: the mode's.
int scaling_score(DXGI_MODE_SCALING requested, DXGI_MODE_SCALING mode) {
    static constexpr int scores[3][3] = {{2, 1, 0}, {1, 2, 0}, {1, 0, 2}};
    const auto r = static_cast<std::uint32_t>(requested);
    const auto m = static_cast<std::uint32_t>(mode);
    if (r > 2 || m > 2) throw std::runtime_error("dxgi::output: internal error: unrecognized scaling mode");
    return scores[r][m];
}

int scanline_score(DXGI_MODE_SCANLINE_ORDER requested, DXGI_MODE_SCANLINE_ORDER mode) {
    static constexpr int scores[4][4] = {{3, 2, 1, 0}, {2, 3, 1, 0}, {1, 0, 3, 2}, {1, 0, 2, 3}};
    const auto r = static_cast<std::uint32_t>(requested);
    const auto m = static_cast<std::uint32_t>(mode);
    if (r > 3 || m > 3) throw std::runtime_error("dxgi::output: internal error: unrecognized scanline order");
    return scores[r][m];
}

float rate(const refresh_rate& r) {
    return r.denominator == 0 ? 0.0f : static_cast<float>(r.numerator) / static_cast<float>(r.denominator);
}

float refresh_distance(const display_mode& m, const display_mode& requested) {
    const float mode_rate = rate(m.refresh);
    const float requested_rate = rate(requested.refresh);
    return mode_rate > 0.0f && requested_rate > 0.0f ? std::fabs(mode_rate - requested_rate) : 0.0f;
}

}  // namespace

display_mode display_mode::from_native(const DXGI_MODE_DESC1& mode) {
    display_mode m;
    m.width = mode.Width;
    m.height = mode.Height;
    m.format = mode.Format;
    m.stereo = mode.Stereo == 1;
    m.refresh = {mode.RefreshRate.Numerator, mode.RefreshRate.Denominator};
    m.scanline_ordering = mode.ScanlineOrdering;
    m.scaling = mode.Scaling;
    return m;
}

bool display_mode_ordering::operator()(const display_mode& a, const display_mode& b) const {
    const display_mode& r = requested_;
    // Each criterion is computed only when the ones before tie, so an unknown
    // scaling fails only once two candidates tie on size.
    if (const bool ca = covers(a, r), cb = covers(b, r); ca != cb) return ca;
    if (const float da = aspect_distance(a, r), db = aspect_distance(b, r); da != db) return da < db;
    if (const auto da = area_distance(a, r), db = area_distance(b, r); da != db) return da < db;
    if (const int sa = scaling_score(r.scaling, a.scaling), sb = scaling_score(r.scaling, b.scaling); sa != sb)
        return sa > sb;
    if (const int sa = scanline_score(r.scanline_ordering, a.scanline_ordering),
        sb = scanline_score(r.scanline_ordering, b.scanline_ordering);
        sa != sb)
        return sa > sb;
    return refresh_distance(a, r) < refresh_distance(b, r);
}

const std::vector<DXGI_FORMAT>& display_mode_formats() {
    static const std::vector<DXGI_FORMAT> formats = [] {
        std::vector<DXGI_FORMAT> list;
        for (std::uint32_t f : {2,  3,  4,  6,  7,  8,  10, 11, 12, 13, 14, 16, 17, 18, 24, 25, 26, 28,
                                29, 30, 31, 32, 34, 35, 36, 37, 38, 41, 42, 43, 49, 50, 51, 52, 54, 56,
                                57, 58, 59, 61, 62, 63, 64, 65, 66, 67, 68, 69, 85, 86, 87, 88})
            list.push_back(static_cast<DXGI_FORMAT>(f));
        return list;
    }();
    return formats;
}

std::vector<display_mode_list> load_display_mode_lists(IDXGIOutput1* output) {
    std::vector<display_mode_list> lists;
    const UINT flags = DXGI_ENUM_MODES_INTERLACED | DXGI_ENUM_MODES_SCALING;
    for (const DXGI_FORMAT format : display_mode_formats()) {
        UINT count = 0;
        const HRESULT result = output->GetDisplayModeList(format, flags, &count, nullptr);
        if (result == DXGI_ERROR_NOT_CURRENTLY_AVAILABLE) continue;
        if (result != S_OK) VQ_DXGI_FAIL(result, "IDXGIOutput::GetDisplayModeList", "result");
        if (count == 0) continue;
        std::vector<DXGI_MODE_DESC1> modes(count);
        VQ_DXGI_CHECK(output->GetDisplayModeList1(format, flags, &count, &modes[0]),
                      "IDXGIOutput::GetDisplayModeList1",
                      "m_native->GetDisplayModeList1(format, flags, &count, &modes[0])");
        // The list can shrink between the two calls; entries it did not fill
        // are no modes and must not be chosen.
        modes.resize(std::min<std::size_t>(count, modes.size()));
        if (modes.empty()) continue;
        display_mode_list list{format, {}};
        for (const auto& m : modes) list.modes.push_back(display_mode::from_native(m));
        lists.push_back(std::move(list));
    }
    return lists;
}

std::shared_ptr<display_mode> find_best_display_mode(const std::vector<display_mode_list>& lists,
                                                     const display_mode& requested) {
    const auto found = std::find_if(lists.begin(), lists.end(),
                                    [&](const display_mode_list& l) { return l.format == requested.format; });
    if (found == lists.end()) throw std::runtime_error("Display mode list not found for given format");
    if (found->modes.empty()) throw std::runtime_error("output: No display mode for requested format available.");
    std::vector<display_mode> candidates = found->modes;
    std::sort(candidates.begin(), candidates.end(), display_mode_ordering(requested));
    return std::make_shared<display_mode>(candidates.front());
}

}  // namespace vq_gfx::dxgi
