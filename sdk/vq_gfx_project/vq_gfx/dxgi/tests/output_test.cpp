#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dxgi/tests/released.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/factory.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/tests/machines.hpp"

namespace vq_gfx::dxgi {
namespace {

struct described_mode {
    std::uint32_t width, height;
    std::uint32_t numerator = 60, denominator = 1;
    std::uint32_t scanline_ordering = 1;
    std::uint32_t scaling = 0;
};

// A machine whose one monitor offers `modes` in R8G8B8A8_UNORM.
platform::machine_description monitor_with(const std::vector<described_mode>& modes) {
    platform::machine_description d;
    auto& output = d.adapters[0].outputs[0];
    output.modes.clear();
    for (const auto& m : modes) {
        platform::display_mode_description described;
        described.width = m.width;
        described.height = m.height;
        described.refresh_numerator = m.numerator;
        described.refresh_denominator = m.denominator;
        described.scanline_ordering = m.scanline_ordering;
        described.scaling = m.scaling;
        output.modes.push_back(described);
    }
    return d;
}

display_mode request(std::uint32_t width, std::uint32_t height, std::uint32_t scaling = 1,
                     std::uint32_t scanline_ordering = 1, refresh_rate refresh = {60, 1}) {
    display_mode r;
    r.width = width;
    r.height = height;
    r.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    r.refresh = refresh;
    r.scanline_ordering = static_cast<DXGI_MODE_SCANLINE_ORDER>(scanline_ordering);
    r.scaling = static_cast<DXGI_MODE_SCALING>(scaling);
    return r;
}

TEST(DisplayModeChoice, BestModeFollowsCoverAspectAreaScalingScanlineAndRefresh) {
    struct choice_case {
        const char* what;
        std::vector<described_mode> modes;
        display_mode requested;
        std::size_t expected;  // index into `modes`
    };
    const choice_case cases[] = {
        {"the equal mode among larger and smaller", {{1280, 720}, {1920, 1080}, {2560, 1440}}, request(1920, 1080), 1},
        {"a covering mode beats a closer smaller one", {{1920, 1080}, {2560, 1600}}, request(2000, 1100), 1},
        {"above every mode: closest aspect, then closest area",
         {{1280, 720}, {2048, 1536}, {1920, 1080}, {1600, 1200}},
         request(2560, 1440),
         2},
        {"centered scaling: centered first", {{1920, 1080, 60, 1, 1, 2}, {1920, 1080, 60, 1, 1, 0}, {1920, 1080, 60, 1, 1, 1}},
         request(1920, 1080, 1),
         2},
        {"centered scaling: then unspecified", {{1920, 1080, 60, 1, 1, 2}, {1920, 1080, 60, 1, 1, 0}},
         request(1920, 1080, 1),
         1},
        {"stretched scaling: stretched first", {{1920, 1080, 60, 1, 1, 1}, {1920, 1080, 60, 1, 1, 2}},
         request(1920, 1080, 2),
         1},
        {"progressive scanlines first", {{1920, 1080, 60, 1, 2, 0}, {1920, 1080, 60, 1, 1, 0}},
         request(1920, 1080, 0, 1),
         1},
        {"60/1 prefers 60000/1001 over 75/1", {{1920, 1080, 75, 1}, {1920, 1080, 60000, 1001}},
         request(1920, 1080),
         1},
        {"denominator 0 beats both", {{1920, 1080, 75, 1}, {1920, 1080, 60000, 1001}, {1920, 1080, 60, 0}},
         request(1920, 1080),
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::scoped_machine machine(monitor_with(c.modes));
        factory f(false, gpu_preference::unspecified);
        const auto& out = f.adapters().at(0)->outputs().at(0);
        const auto best = out->find_best_display_mode(c.requested);
        ASSERT_NE(best, nullptr);
        const auto& m = c.modes[c.expected];
        EXPECT_EQ(best->width, m.width);
        EXPECT_EQ(best->height, m.height);
        EXPECT_EQ(best->refresh.numerator, m.numerator);
        EXPECT_EQ(best->refresh.denominator, m.denominator);
        EXPECT_EQ(static_cast<std::uint32_t>(best->scaling), m.scaling);
        EXPECT_EQ(static_cast<std::uint32_t>(best->scanline_ordering), m.scanline_ordering);
        EXPECT_EQ(best->format, DXGI_FORMAT_R8G8B8A8_UNORM);
    }
}

TEST(DisplayModeChoice, UnknownScalingOrScanlineFailsOnlyWhenItMustBeCompared) {
    struct unknown_case {
        std::vector<described_mode> modes;
        display_mode requested;
        const char* error;  // null: a mode is chosen
    };
    const unknown_case cases[] = {
        {{{1920, 1080, 60, 1, 1, 0}, {1920, 1080, 60, 1, 1, 1}}, request(1920, 1080, 3),
         "dxgi::output: internal error: unrecognized scaling mode"},
        {{{1920, 1080}, {1280, 720}}, request(1920, 1080, 3), nullptr},
        {{{1920, 1080}}, request(1920, 1080, 3), nullptr},
        {{{1920, 1080, 60, 1, 1, 0}, {1920, 1080, 60, 1, 2, 0}}, request(1920, 1080, 0, 4),
         "dxgi::output: internal error: unrecognized scanline order"},
    };
    for (const auto& c : cases) {
        platform::scoped_machine machine(monitor_with(c.modes));
        factory f(false, gpu_preference::unspecified);
        const auto& out = f.adapters().at(0)->outputs().at(0);
        if (!c.error) {
            EXPECT_EQ(out->find_best_display_mode(c.requested)->width, 1920u);
            continue;
        }
        try {
            out->find_best_display_mode(c.requested);
            ADD_FAILURE() << "expected " << c.error;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(DisplayModeChoice, FormatsWithoutModesAreNotListed) {
    auto d = monitor_with({{1920, 1080}});
    platform::display_mode_description unlisted;  // a format displays are not enumerated in
    unlisted.format = DXGI_FORMAT_B8G8R8A8_UNORM_SRGB;
    d.adapters[0].outputs[0].modes.push_back(unlisted);
    platform::display_mode_description hdr;
    hdr.format = DXGI_FORMAT_R10G10B10A2_UNORM;
    d.adapters[0].outputs[0].modes.push_back(hdr);
    platform::scoped_machine machine(d);
    factory f(false, gpu_preference::unspecified);
    const auto& out = f.adapters().at(0)->outputs().at(0);
    ASSERT_EQ(out->mode_lists().size(), 2u);
    EXPECT_EQ(out->mode_lists()[0].format, DXGI_FORMAT_R10G10B10A2_UNORM);  // the table's order
    EXPECT_EQ(out->mode_lists()[1].format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(output::mode_formats().size(), 52u);
    auto wanted = request(1920, 1080);
    wanted.format = DXGI_FORMAT_B8G8R8A8_UNORM;
    try {
        out->find_best_display_mode(wanted);
        ADD_FAILURE() << "no list for the format";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Display mode list not found for given format");
    }
}

// An output whose mode lists shrink between counting and reading: the read
// gives `dropped` fewer modes than counted, as when a display changes.
class shrinking_output final : public platform::com::ref_counted<IDXGIOutput6> {
public:
    shrinking_output(IDXGIOutput6* inner, UINT dropped) : inner_(inner), dropped_(dropped) { inner_->AddRef(); }

    HRESULT QueryInterface(REFIID riid, void** object) override {
        return platform::com::query<IDXGIOutput6>(this, riid, object);
    }
    HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) override { return inner_->GetDesc(desc); }
    HRESULT GetDesc1(DXGI_OUTPUT_DESC1* desc) override { return inner_->GetDesc1(desc); }
    HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* desc) override {
        return inner_->GetDisplayModeList(format, flags, count, desc);
    }
    HRESULT GetDisplayModeList1(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC1* desc) override {
        const HRESULT hr = inner_->GetDisplayModeList1(format, flags, count, desc);
        const UINT kept = *count > dropped_ ? *count - dropped_ : 0;
        for (UINT i = kept; i < *count; ++i) desc[i] = {};
        *count = kept;
        return hr;
    }

protected:
    ~shrinking_output() override { inner_->Release(); }

private:
    IDXGIOutput6* inner_;
    UINT dropped_;
};

TEST(DisplayModeChoice, ModesTheSystemDidNotReturnAreNotKept) {
    auto d = monitor_with({{1920, 1080}, {1280, 720}});
    platform::display_mode_description single;
    single.format = DXGI_FORMAT_B8G8R8A8_UNORM;
    d.adapters[0].outputs[0].modes.push_back(single);
    platform::scoped_machine machine(d);
    platform::testing::released<IDXGIFactory1> native_factory;
    platform::testing::released<IDXGIAdapter1> native_adapter;
    platform::testing::released<IDXGIOutput> native_output;
    platform::testing::released<IDXGIOutput6> native_output6;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(native_factory.out())), S_OK);
    ASSERT_EQ(native_factory.p->EnumAdapters1(0, native_adapter.out()), S_OK);
    ASSERT_EQ(native_adapter.p->EnumOutputs(0, native_output.out()), S_OK);
    ASSERT_EQ(native_output.p->QueryInterface(IID_PPV_ARGS(native_output6.out())), S_OK);

    output out(vq_platform::com_ptr<IDXGIOutput6>(new shrinking_output(native_output6.p, 1)));
    out.load_display_modes();
    // R8G8B8A8 keeps its first mode; B8G8R8A8 kept none and is not listed.
    ASSERT_EQ(out.mode_lists().size(), 1u);
    EXPECT_EQ(out.mode_lists()[0].format, DXGI_FORMAT_R8G8B8A8_UNORM);
    ASSERT_EQ(out.mode_lists()[0].modes.size(), 1u);
    EXPECT_EQ(out.mode_lists()[0].modes[0].width, 1920u);
    auto wanted = request(4000, 3000);
    EXPECT_EQ(out.find_best_display_mode(wanted)->width, 1920u);
    wanted.format = DXGI_FORMAT_B8G8R8A8_UNORM;
    EXPECT_THROW(out.find_best_display_mode(wanted), std::runtime_error);
}

TEST(DxgiOutput, DisplayInformationComesFromTheMonitorAndTheDescription) {
    platform::scoped_machine machine(testing::office_and_studio());
    factory f(false, gpu_preference::unspecified);
    const auto office = f.adapters().at(0)->outputs().at(0)->info();
    EXPECT_EQ(office.name, "Generic Monitor");
    EXPECT_EQ(office.display_id, "\\\\?\\DISPLAY#HDL0001#1&0&UID1#{monitor}");
    EXPECT_FALSE(office.supports_hdr);
    EXPECT_TRUE(office.supports_fullscreen);
    EXPECT_FLOAT_EQ(office.max_luminance, 270.0f);
    EXPECT_EQ(office.desktop_width, 1920);
    EXPECT_EQ(office.desktop_height, 1080);
    EXPECT_EQ(office.label(), "Generic Monitor (\\\\?\\DISPLAY#HDL0001#1&0&UID1#{monitor})");

    const auto& hdr_output = f.adapters().at(1)->outputs().at(0);
    const auto hdr = hdr_output->info();
    EXPECT_EQ(hdr.name, "Studio HDR 27");
    // A device path outside ASCII arrives whole, in UTF-8.
    EXPECT_EQ(hdr.display_id, testing::hdr_display_id);
    EXPECT_EQ(hdr_output->display_id(), testing::hdr_display_id);
    EXPECT_TRUE(hdr.supports_hdr);
    EXPECT_FLOAT_EQ(hdr.max_luminance, 1015.5f);
    EXPECT_EQ(hdr.desktop_width, 2560);
    EXPECT_EQ(hdr.desktop_height, 1440);
    EXPECT_EQ(hdr_output->desc().BitsPerColor, 10u);
    EXPECT_EQ(hdr_output->monitor_info().rcMonitor.left, 1920);
    EXPECT_EQ(f.adapter_for_display(testing::hdr_display_id), f.adapters()[1].get());
    EXPECT_EQ(f.adapter_for_display(office.display_id), f.adapters()[0].get());
}

}  // namespace
}  // namespace vq_gfx::dxgi
