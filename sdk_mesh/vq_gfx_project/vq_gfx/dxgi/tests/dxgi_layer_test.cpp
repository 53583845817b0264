// The mesh-shader SDK's DXGI layer on described machines: which mode a
// request gets, the LUID and display rules, outputs whose lists shrink, and
// the swap-chain wrapper's present.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"
#include "platform/win32/win32.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/tests/machines.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dxgi/factory.hpp"

namespace {

using namespace vq_gfx::dxgi;
using vq_gfx::dxgi::testing::hdr_display_id;
using vq_gfx::dxgi::testing::office_and_studio;
using vq_shared::testing::error_of;

struct described_mode {
    std::uint32_t width, height;
    std::uint32_t numerator = 60, denominator = 1;
    std::uint32_t scanline_ordering = 1;
};

// One adapter whose monitor offers `modes` in R8G8B8A8_UNORM.
platform::machine_description monitor_with(const std::vector<described_mode>& modes) {
    platform::machine_description d;
    auto& out = d.adapters[0].outputs[0];
    out.modes.clear();
    for (const auto& m : modes) {
        platform::display_mode_description described;
        described.width = m.width;
        described.height = m.height;
        described.refresh_numerator = m.numerator;
        described.refresh_denominator = m.denominator;
        described.scanline_ordering = m.scanline_ordering;
        out.modes.push_back(described);
    }
    return d;
}

display_mode request(std::uint32_t width, std::uint32_t height) {
    display_mode r;
    r.width = width;
    r.height = height;
    r.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    r.refresh = {60, 1};
    r.scanline_ordering = DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE;
    r.scaling = DXGI_MODE_SCALING_UNSPECIFIED;
    return r;
}

TEST(mesh_dxgi_modes, the_request_gets_the_covering_then_closest_mode) {
    struct mode_case {
        const char* name;
        std::vector<described_mode> offered;
        std::uint32_t width, height;
        described_mode chosen;
    };
    const mode_case cases[] = {
        {"both cover, the pixel count decides", {{2560, 1440}, {1920, 1080}}, 1920, 1080, {1920, 1080}},
        {"none covers, aspect and pixel count decide", {{1920, 1080}, {2560, 1440}, {1280, 1024}}, 3840, 2160,
         {2560, 1440}},
        {"progressive beats interlaced at equal size", {{1920, 1080, 60, 1, 2}, {1920, 1080, 60, 1, 1}}, 1920, 1080,
         {1920, 1080, 60, 1, 1}},
        {"60 Hz beats 59.94 Hz for 60/1", {{1920, 1080, 60000, 1001}, {1920, 1080, 60, 1}}, 1920, 1080,
         {1920, 1080, 60, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::scoped_machine machine(monitor_with(c.offered));
        const factory f(false);
        const auto mode = f.adapters().at(0)->outputs().at(0)->find_display_mode(request(c.width, c.height));
        EXPECT_EQ(mode->width, c.chosen.width);
        EXPECT_EQ(mode->height, c.chosen.height);
        EXPECT_EQ(mode->refresh.numerator, c.chosen.numerator);
        EXPECT_EQ(static_cast<std::uint32_t>(mode->scanline_ordering), c.chosen.scanline_ordering);
    }
    platform::scoped_machine machine(monitor_with({{1920, 1080}}));
    const factory f(false);
    display_mode other = request(1920, 1080);
    other.format = DXGI_FORMAT_R16G16B16A16_FLOAT;
    EXPECT_EQ(error_of([&] { f.adapters()[0]->outputs()[0]->find_display_mode(other); }),
              "Display mode list not found for given format");
}

// An output whose lists shrink between counting and reading, as when a
// display changes: the read gives one mode fewer than counted.
class shrinking_output final : public platform::com::ref_counted<IDXGIOutput1> {
public:
    explicit shrinking_output(IDXGIOutput1* inner) : inner_(inner) { inner_->AddRef(); }
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return platform::com::query<IDXGIOutput1>(this, riid, object);
    }
    HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) override { return inner_->GetDesc(desc); }
    HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* desc) override {
        return inner_->GetDisplayModeList(format, flags, count, desc);
    }
    HRESULT GetDisplayModeList1(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC1* desc) override {
        const HRESULT hr = inner_->GetDisplayModeList1(format, flags, count, desc);
        const UINT kept = *count > 0 ? *count - 1 : 0;
        for (UINT i = kept; i < *count; ++i) desc[i] = {};
        *count = kept;
        return hr;
    }

protected:
    ~shrinking_output() override { inner_->Release(); }

private:
    IDXGIOutput1* inner_;
};

TEST(mesh_dxgi_modes, modes_the_system_did_not_return_can_never_win) {
    auto d = monitor_with({{1280, 720}, {1920, 1080}});
    platform::display_mode_description single;
    single.format = DXGI_FORMAT_B8G8R8A8_UNORM;
    d.adapters[0].outputs[0].modes.push_back(single);
    platform::scoped_machine machine(d);
    platform::testing::released<IDXGIFactory1> native_factory;
    platform::testing::released<IDXGIAdapter1> native_adapter;
    platform::testing::released<IDXGIOutput> native_output;
    platform::testing::released<IDXGIOutput1> native_output1;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(native_factory.out())), S_OK);
    ASSERT_EQ(native_factory.p->EnumAdapters1(0, native_adapter.out()), S_OK);
    ASSERT_EQ(native_adapter.p->EnumOutputs(0, native_output.out()), S_OK);
    ASSERT_EQ(native_output.p->QueryInterface(IID_PPV_ARGS(native_output1.out())), S_OK);

    const output out(vq_platform::com_ptr<IDXGIOutput1>(new shrinking_output(native_output1.p)));
    // Only the mode the system returned is listed, not the zeroed entry.
    ASSERT_EQ(out.mode_lists().size(), 1u);
    ASSERT_EQ(out.mode_lists()[0].modes.size(), 1u);
    EXPECT_EQ(out.find_display_mode(request(640, 480))->width, 1280u);
}

TEST(mesh_dxgi_factory, luid_0_is_the_first_adapter_and_unknown_luids_fail) {
    platform::scoped_machine machine(office_and_studio());
    const factory f(false);
    ASSERT_EQ(f.adapters().size(), 2u);
    ASSERT_TRUE(f.warp_adapter());
    EXPECT_NE(f.warp_adapter()->desc().Flags & DXGI_ADAPTER_FLAG_SOFTWARE, 0u);
    EXPECT_EQ(f.adapter_by_luid(0), f.adapters()[0]);
    EXPECT_NE(f.adapter_by_luid(0), f.warp_adapter());
    EXPECT_EQ(f.adapter_by_luid((1ull << 32) | 0x2000)->desc().AdapterLuid.LowPart, 0x2000u);
    // Equal low bits, other high bits: another adapter.
    EXPECT_EQ(error_of([&] { f.adapter_by_luid(0x2000); }), "Unknown adapter LUID given!");
    EXPECT_EQ(error_of([&] { f.adapter_by_luid(f.warp_adapter()->luid()); }), "Unknown adapter LUID given!");
}

TEST(mesh_dxgi_factory, without_adapters_or_a_software_adapter_nothing_half_made_is_handed_out) {
    platform::machine_description none;
    none.adapters.clear();
    platform::scoped_machine machine(none);
    const factory empty(false);
    EXPECT_TRUE(empty.adapters().empty());
    EXPECT_EQ(error_of([&] { empty.adapter_by_luid(0); }), "No display adapters found");

    platform::scoped_faults faults;
    platform::inject_fault("IDXGIFactory4::EnumWarpAdapter", DXGI_ERROR_UNSUPPORTED);
    const factory without_warp(false);
    EXPECT_FALSE(without_warp.warp_adapter());
}

TEST(mesh_dxgi_factory, displays_are_found_by_their_utf8_id_unless_outputs_are_skipped) {
    platform::scoped_machine machine(office_and_studio());
    const factory f(false);
    // The path is outside ASCII; the window names it in UTF-8 too.
    EXPECT_EQ(f.adapter_by_display(hdr_display_id), f.adapters()[1]);
    EXPECT_EQ(f.adapters()[1]->outputs().at(0)->display_id(), hdr_display_id);
    const std::string office_id = f.adapters()[0]->outputs().at(0)->display_id();
    EXPECT_FALSE(office_id.empty());

    const factory headless(true);
    for (const auto& a : headless.adapters()) EXPECT_TRUE(a->outputs().empty());
    for (const std::string& id : {hdr_display_id, office_id, std::string()})
        EXPECT_EQ(error_of([&] { headless.adapter_by_display(id); }),
                  "Requested display " + id + " does not exist or is not connected to any adapter");
}

TEST(mesh_dxgi_factory, a_factory_that_cannot_be_made_reports_the_call) {
    platform::scoped_faults faults;
    platform::inject_fault("CreateDXGIFactory2", E_FAIL);
    const std::string report = error_of([] { factory f(false); });
    EXPECT_NE(report.find("File: sdk_mesh/vq_gfx_project/vq_gfx/dxgi/factory.cpp\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Function: CreateDXGIFactory2\n"), std::string::npos);
    EXPECT_NE(report.find("Expression: CreateDXGIFactory2(0, IID_PPV_ARGS(native.receive()))\n"), std::string::npos);
}

class mesh_dxgi_swap_chain : public ::testing::Test {
protected:
    mesh_dxgi_swap_chain() {
        platform::win32::reset_windows();
        EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.receive())), S_OK);
        const D3D12_COMMAND_QUEUE_DESC desc{D3D12_COMMAND_LIST_TYPE_DIRECT, 0, D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
        EXPECT_EQ(device->CreateCommandQueue(&desc, IID_PPV_ARGS(queue.receive())), S_OK);
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "mesh_swap_chain";
        RegisterClassExA(&c);
        window = CreateWindowExA(0, "mesh_swap_chain", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 32, nullptr, nullptr,
                                 nullptr, nullptr);
    }
    ~mesh_dxgi_swap_chain() override { platform::win32::reset_windows(); }

    std::unique_ptr<swap_chain> make(UINT buffers, DXGI_SWAP_EFFECT effect) {
        swap_chain_desc_pair d{};
        d.desc.Width = 64;
        d.desc.Height = 32;
        d.desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.desc.SampleDesc = {1, 0};
        d.desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        d.desc.BufferCount = buffers;
        d.desc.SwapEffect = effect;
        d.fullscreen_desc.Windowed = TRUE;
        return f.create_swap_chain_for_hwnd(window, queue.get(), d);
    }

    platform::scoped_faults faults;
    factory f{false};
    vq_platform::com_ptr<ID3D12Device> device;
    vq_platform::com_ptr<ID3D12CommandQueue> queue;
    HWND window = nullptr;
};

TEST_F(mesh_dxgi_swap_chain, an_occluded_present_does_not_throw_and_still_advances_the_buffer) {
    const auto chain = make(3, DXGI_SWAP_EFFECT_FLIP_DISCARD);
    EXPECT_EQ(chain->buffers_per_index(), 1u);
    EXPECT_TRUE(chain->occluded());
    chain->present(1);
    EXPECT_FALSE(chain->occluded());
    EXPECT_EQ(chain->current_buffer(), 1u);
    platform::inject_fault("IDXGISwapChain::Present", DXGI_STATUS_OCCLUDED);
    EXPECT_EQ(error_of([&] { chain->present(1); }), "");
    EXPECT_TRUE(chain->occluded());
    EXPECT_EQ(chain->current_buffer(), 2u);
    chain->present(0);
    EXPECT_EQ(chain->current_buffer(), 0u);
    EXPECT_FALSE(chain->occluded());

    platform::inject_fault("IDXGISwapChain::Present", DXGI_ERROR_DEVICE_REMOVED);
    const std::string removed = error_of([&] { chain->present(1); });
    EXPECT_NE(removed.find("Function: IDXGISwapChain::Present\nExpression: result\n"), std::string::npos) << removed;
}

TEST_F(mesh_dxgi_swap_chain, other_swap_effects_keep_their_buffer_and_full_screen_may_be_unavailable) {
    const auto chain = make(2, DXGI_SWAP_EFFECT_DISCARD);
    chain->present(1);
    chain->present(1);
    EXPECT_EQ(chain->current_buffer(), 0u);
    platform::inject_fault("IDXGISwapChain::SetFullscreenState", DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
    EXPECT_EQ(chain->set_fullscreen(nullptr), DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
    platform::inject_fault("IDXGISwapChain::SetFullscreenState", DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_NE(error_of([&] { chain->set_fullscreen(nullptr); }).find("Expression: rv\n"), std::string::npos);
}

}  // namespace
