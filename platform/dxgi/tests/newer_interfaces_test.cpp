// The newer factory and output interfaces, and tearing presents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dxgi/dxgi.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"

namespace {

using platform::testing::released;

// Three adapters: a small one, a large one, a middle one.
platform::machine_description three_adapters() {
    platform::machine_description d;
    d.adapters.clear();
    for (auto [name, gib] : {std::pair{"Small", 1ull}, {"Large", 16ull}, {"Middle", 8ull}}) {
        auto a = platform::default_adapter();
        a.name = name;
        a.dedicated_video_memory = gib << 30;
        a.outputs.clear();
        d.adapters.push_back(a);
    }
    return d;
}

std::string name_of(IDXGIAdapter* adapter) {
    DXGI_ADAPTER_DESC desc{};
    adapter->GetDesc(&desc);
    return platform::win32::narrow(desc.Description);
}

std::vector<std::string> order_for(IDXGIFactory6* factory, DXGI_GPU_PREFERENCE preference) {
    std::vector<std::string> names;
    for (UINT i = 0;; ++i) {
        released<IDXGIAdapter> adapter;
        const HRESULT hr = factory->EnumAdapterByGpuPreference(i, preference, IID_PPV_ARGS(adapter.out()));
        if (hr != S_OK) {
            EXPECT_EQ(hr, DXGI_ERROR_NOT_FOUND);
            break;
        }
        names.push_back(name_of(adapter.p));
    }
    return names;
}

TEST(DxgiFactory6, GpuPreferenceOrdersByMemoryUnlessDescribed) {
    struct order_case {
        const char* what;
        std::vector<std::size_t> high_performance;
        std::vector<std::size_t> minimum_power;
        std::vector<std::string> high_performance_names;
        std::vector<std::string> minimum_power_names;
    };
    const order_case cases[] = {
        {"derived from memory", {}, {}, {"Large", "Middle", "Small"}, {"Small", "Middle", "Large"}},
        {"described", {2, 0}, {1}, {"Middle", "Small"}, {"Large"}},
        {"described past the last adapter", {0, 7, 1}, {}, {"Small"}, {"Small", "Middle", "Large"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = three_adapters();
        d.high_performance_order = c.high_performance;
        d.minimum_power_order = c.minimum_power;
        platform::scoped_machine machine(d);
        released<IDXGIFactory6> factory;
        ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
        EXPECT_EQ(order_for(factory.p, DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE), c.high_performance_names);
        EXPECT_EQ(order_for(factory.p, DXGI_GPU_PREFERENCE_MINIMUM_POWER), c.minimum_power_names);
        EXPECT_EQ(order_for(factory.p, DXGI_GPU_PREFERENCE_UNSPECIFIED),
                  (std::vector<std::string>{"Small", "Large", "Middle"}));
        released<IDXGIAdapter> none;
        EXPECT_EQ(factory.p->EnumAdapterByGpuPreference(0, static_cast<DXGI_GPU_PREFERENCE>(3),
                                                        IID_PPV_ARGS(none.out())),
                  E_INVALIDARG);
    }
}

TEST(DxgiFactory6, OlderSystemsLackTheNewerFactoriesAndTearingFollowsTheMachine) {
    struct version_case {
        std::uint32_t version;
        bool tearing;
        bool has5;
        bool has6;
    };
    for (const auto c : {version_case{4, true, false, false}, version_case{5, false, true, false},
                         version_case{6, true, true, true}}) {
        SCOPED_TRACE(c.version);
        platform::machine_description d;
        d.dxgi_factory_version = c.version;
        d.tearing_support = c.tearing;
        platform::scoped_machine machine(d);
        released<IDXGIFactory4> factory;
        ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
        released<IDXGIFactory5> factory5;
        released<IDXGIFactory6> factory6;
        EXPECT_EQ(factory.p->QueryInterface(IID_PPV_ARGS(factory5.out())) == S_OK, c.has5);
        EXPECT_EQ(factory.p->QueryInterface(IID_PPV_ARGS(factory6.out())) == S_OK, c.has6);
        if (!c.has6) {
            released<IDXGIFactory6> direct;  // nor through CreateDXGIFactory2
            EXPECT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(direct.out())), E_NOINTERFACE);
        }
        if (!factory5.p) continue;
        BOOL allowed = 7;
        ASSERT_EQ(factory5.p->CheckFeatureSupport(DXGI_FEATURE_PRESENT_ALLOW_TEARING, &allowed, sizeof allowed), S_OK);
        EXPECT_EQ(allowed, c.tearing ? TRUE : FALSE);
        EXPECT_EQ(factory5.p->CheckFeatureSupport(DXGI_FEATURE_PRESENT_ALLOW_TEARING, &allowed, 8), E_INVALIDARG);
        EXPECT_EQ(factory5.p->CheckFeatureSupport(static_cast<DXGI_FEATURE>(1), &allowed, 4), E_INVALIDARG);
    }
}

TEST(DxgiOutput6, DescriptionCarriesTheDescribedColour) {
    platform::machine_description d;
    auto& o = d.adapters[0].outputs[0];
    o.color_space = 12;
    o.bits_per_color = 10;
    o.min_luminance = 0.01f;
    o.max_luminance = 1000.0f;
    o.max_full_frame_luminance = 600.0f;
    d.adapters[0].outputs.push_back(platform::default_output());
    d.adapters[0].outputs[1].primary = false;
    platform::scoped_machine machine(d);
    released<IDXGIFactory1> factory;
    released<IDXGIAdapter1> adapter;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
    ASSERT_EQ(factory.p->EnumAdapters1(0, adapter.out()), S_OK);

    struct colour_case {
        UINT output;
        DXGI_COLOR_SPACE_TYPE space;
        UINT bits;
        float max_luminance;
        float red_x;
    };
    for (const auto c : {colour_case{0, DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020, 10, 1000.0f, 0.708f},
                         colour_case{1, DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709, 8, 270.0f, 0.64f}}) {
        SCOPED_TRACE(c.output);
        released<IDXGIOutput> output;
        ASSERT_EQ(adapter.p->EnumOutputs(c.output, output.out()), S_OK);
        released<IDXGIOutput6> output6;
        ASSERT_EQ(output.p->QueryInterface(IID_PPV_ARGS(output6.out())), S_OK);
        DXGI_OUTPUT_DESC1 desc{};
        ASSERT_EQ(output6.p->GetDesc1(&desc), S_OK);
        EXPECT_EQ(desc.ColorSpace, c.space);
        EXPECT_EQ(desc.BitsPerColor, c.bits);
        EXPECT_FLOAT_EQ(desc.MaxLuminance, c.max_luminance);
        EXPECT_FLOAT_EQ(desc.RedPrimary[0], c.red_x);
        EXPECT_FLOAT_EQ(desc.WhitePoint[0], 0.3127f);
        DXGI_OUTPUT_DESC plain{};
        ASSERT_EQ(output.p->GetDesc(&plain), S_OK);
        EXPECT_EQ(std::wstring(desc.DeviceName), std::wstring(plain.DeviceName));
        EXPECT_EQ(desc.Monitor, plain.Monitor);
    }
    released<IDXGIOutput> output;
    ASSERT_EQ(adapter.p->EnumOutputs(0, output.out()), S_OK);
    released<IDXGIOutput6> output6;
    ASSERT_EQ(output.p->QueryInterface(IID_PPV_ARGS(output6.out())), S_OK);
    platform::scoped_faults faults;
    platform::inject_fault("IDXGIOutput6::GetDesc1", E_FAIL);
    DXGI_OUTPUT_DESC1 desc{};
    EXPECT_EQ(output6.p->GetDesc1(&desc), E_FAIL);
    EXPECT_FLOAT_EQ(desc.MaxLuminance, 0.0f);  // untouched
}

// The least a presenting queue does: buffers that are plain objects, work
// that runs at once, no images.
class fake_buffer final : public platform::com::ref_counted<IUnknown> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return platform::com::query<IUnknown>(this, riid, object);
    }
};

class fake_queue final : public platform::com::ref_counted<platform::dxgi::presenting_queue> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return platform::com::query<platform::dxgi::presenting_queue>(this, riid, object);
    }
    HRESULT create_back_buffer(UINT, UINT, DXGI_FORMAT, UINT, IUnknown** resource) override {
        *resource = new fake_buffer;
        return S_OK;
    }
    void after_queued_work(std::function<void()> work) override { work(); }
    bool read_image(IUnknown*, std::vector<std::uint8_t>&, UINT&, UINT&) override { return false; }
};

// A visible window, a factory and a fake queue to make swap chains with.
class DxgiSwapChain : public ::testing::Test {
protected:
    DxgiSwapChain() {
        platform::win32::reset_windows();
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "swap_chains";
        RegisterClassExA(&c);
        window = CreateWindowExA(0, "swap_chains", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                                 nullptr);
        EXPECT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
        queue.p = new fake_queue;
    }
    ~DxgiSwapChain() override { platform::win32::reset_windows(); }

    static DXGI_SWAP_CHAIN_DESC1 describe(UINT buffers, UINT flags) {
        DXGI_SWAP_CHAIN_DESC1 desc{};
        desc.Width = 64;
        desc.Height = 32;
        desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.SampleDesc = {1, 0};
        desc.BufferCount = buffers;
        desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
        desc.Flags = flags;
        return desc;
    }

    HWND window = nullptr;
    released<IDXGIFactory2> factory;
    released<fake_queue> queue;
};

TEST_F(DxgiSwapChain, TearingPresentsNeedAWindowedTearingSwapChainWithoutSync) {
    struct tearing_case {
        UINT creation_flags;
        bool fullscreen;
        UINT sync_interval;
        HRESULT expected;
    };
    const tearing_case cases[] = {
        {DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING, false, 0, S_OK},
        {DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING, false, 1, DXGI_ERROR_INVALID_CALL},
        {DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING, true, 0, DXGI_ERROR_INVALID_CALL},
        {0, false, 0, DXGI_ERROR_INVALID_CALL},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << t.creation_flags << " " << t.fullscreen << " " << t.sync_interval);
        const DXGI_SWAP_CHAIN_DESC1 desc = describe(2, t.creation_flags);
        released<IDXGISwapChain1> chain;
        ASSERT_EQ(factory.p->CreateSwapChainForHwnd(queue.p, window, &desc, nullptr, nullptr, chain.out()), S_OK);
        if (t.fullscreen) {
            ASSERT_EQ(chain.p->SetFullscreenState(TRUE, nullptr), S_OK);
        }
        platform::dxgi::clear_swap_chain_trace();
        EXPECT_EQ(chain.p->Present(t.sync_interval, DXGI_PRESENT_ALLOW_TEARING), t.expected);
        // The flag is in the trace whatever the answer.
        EXPECT_EQ(platform::dxgi::swap_chain_trace(),
                  std::vector<std::string>{"IDXGISwapChain::Present(" + std::to_string(t.sync_interval) + ", 512)"});
        EXPECT_EQ(chain.p->Present(t.sync_interval, 0), S_OK);
    }
}

TEST_F(DxgiSwapChain, ResizeBuffersKeepsWhatItIsNotToldToChange) {
    const DXGI_SWAP_CHAIN_DESC1 desc = describe(3, 0);
    released<IDXGISwapChain1> chain;
    ASSERT_EQ(factory.p->CreateSwapChainForHwnd(queue.p, window, &desc, nullptr, nullptr, chain.out()), S_OK);
    ASSERT_EQ(chain.p->ResizeBuffers(0, 128, 0, DXGI_FORMAT_UNKNOWN, 0), S_OK);
    DXGI_SWAP_CHAIN_DESC1 after{};
    ASSERT_EQ(chain.p->GetDesc1(&after), S_OK);
    EXPECT_EQ(after.BufferCount, 3u);
    EXPECT_EQ(after.Width, 128u);
    EXPECT_EQ(after.Height, 32u);
    EXPECT_EQ(after.Format, DXGI_FORMAT_R8G8B8A8_UNORM);

    platform::scoped_faults faults;
    platform::inject_fault("IDXGISwapChain::ResizeBuffers", DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(chain.p->ResizeBuffers(2, 16, 16, DXGI_FORMAT_UNKNOWN, 0), DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(chain.p->ResizeBuffers(2, 16, 16, DXGI_FORMAT_UNKNOWN, 0), S_OK);
    ASSERT_EQ(chain.p->GetDesc1(&after), S_OK);
    EXPECT_EQ(after.BufferCount, 2u);
}

}  // namespace

TEST_F(DxgiSwapChain, TraceKeepsOnlyTheMostRecentCalls) {
    const DXGI_SWAP_CHAIN_DESC1 desc = describe(2, 0);
    released<IDXGISwapChain1> chain;
    ASSERT_EQ(factory.p->CreateSwapChainForHwnd(queue.p, window, &desc, nullptr, nullptr, chain.out()), S_OK);
    platform::dxgi::clear_swap_chain_trace();
    ASSERT_EQ(chain.p->SetFullscreenState(FALSE, nullptr), S_OK);
    // A long run presents far more frames than the trace keeps: memory must
    // not grow with the frame count, and the oldest calls go first.
    for (std::size_t i = 0; i < platform::dxgi::swap_chain_trace_capacity; ++i)
        ASSERT_EQ(chain.p->Present(0, 0), S_OK);
    const auto trace = platform::dxgi::swap_chain_trace();
    ASSERT_EQ(trace.size(), platform::dxgi::swap_chain_trace_capacity);
    EXPECT_EQ(trace.front(), "IDXGISwapChain::Present(0, 0)");
    EXPECT_EQ(trace.back(), "IDXGISwapChain::Present(0, 0)");
}
