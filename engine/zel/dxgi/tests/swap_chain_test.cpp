#include <gtest/gtest.h>

#include <functional>

#include "engine/zel/dxgi/dxgi_errors.hpp"
#include "engine/zel/dxgi/factory.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace zel::dxgi {
namespace {

// A stand-in device with one direct queue per node, a visible window and a
// factory, for making swap chains.
class SwapChainTest : public ::testing::Test {
protected:
    SwapChainTest() : machine_(two_nodes()) {
        EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.receive())), S_OK);
        for (UINT node = 0; node < 2; ++node) {
            const D3D12_COMMAND_QUEUE_DESC desc{D3D12_COMMAND_LIST_TYPE_DIRECT, 0, D3D12_COMMAND_QUEUE_FLAG_NONE,
                                                1u << node};
            EXPECT_EQ(device->CreateCommandQueue(&desc, IID_PPV_ARGS(queues[node].receive())), S_OK);
        }
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = DefWindowProcA;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "swap_chain_test";
        RegisterClassExA(&c);
        window = CreateWindowExA(0, "swap_chain_test", "t", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 64, 32, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        platform::dxgi::clear_swap_chain_trace();
    }
    ~SwapChainTest() override { DestroyWindow(window); }

    static platform::machine_description two_nodes() {
        platform::machine_description d;
        d.adapters[0].node_count = 2;
        return d;
    }
    static swap_chain_description describe(UINT buffers, DXGI_SWAP_EFFECT effect) {
        swap_chain_description d;
        d.desc.Width = 64;
        d.desc.Height = 32;
        d.desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.desc.SampleDesc = {1, 0};
        d.desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        d.desc.BufferCount = buffers;
        d.desc.SwapEffect = effect;
        d.desc.Flags = DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT;
        d.fullscreen.Windowed = TRUE;
        return d;
    }
    std::shared_ptr<swap_chain> make(UINT buffers = 2, DXGI_SWAP_EFFECT effect = DXGI_SWAP_EFFECT_FLIP_DISCARD) {
        return factory_.create_swap_chain_for_hwnd(window, queues[0].get(), describe(buffers, effect));
    }
    void spread_over_two_nodes(swap_chain& chain) {
        IUnknown* node_queues[] = {queues[0].get(), queues[1].get()};
        chain.resize_buffers(2, node_queues);
    }

    platform::scoped_machine machine_;
    platform::scoped_faults faults_;
    com_ptr<ID3D12Device> device;
    com_ptr<ID3D12CommandQueue> queues[2];
    HWND window = nullptr;
    factory factory_;
};

TEST_F(SwapChainTest, BackBufferIndexCountsOverTheBuffersOfEveryNodeForFlipModels) {
    struct effect_case {
        DXGI_SWAP_EFFECT effect;
        std::int32_t after_four;
        std::int32_t after_six;
    };
    for (const effect_case c : {effect_case{DXGI_SWAP_EFFECT_FLIP_DISCARD, 4, 0},
                                effect_case{DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL, 4, 0},
                                effect_case{DXGI_SWAP_EFFECT_DISCARD, 0, 0}}) {
        SCOPED_TRACE(c.effect);
        auto chain = make(3, c.effect);
        spread_over_two_nodes(*chain);
        EXPECT_EQ(chain->total_buffer_count(), 6);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(chain->present(0));
        EXPECT_EQ(chain->back_buffer_index, c.after_four);
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(chain->present(1));
        EXPECT_EQ(chain->back_buffer_index, c.after_six);
    }
}

TEST_F(SwapChainTest, ResizingSpreadsTheBuffersOverTheNodesInTurnAndKeepsTheDescription) {
    auto chain = make(2);
    spread_over_two_nodes(*chain);
    EXPECT_EQ(platform::dxgi::swap_chain_trace().back(), "IDXGISwapChain3::ResizeBuffers1(4, masks 1 2 1 2)");
    EXPECT_EQ(chain->node_count, 2);
    for (UINT i = 0; i < 4; ++i) {
        com_ptr<ID3D12Resource> buffer;
        ASSERT_EQ(chain->native()->GetBuffer(i, IID_PPV_ARGS(buffer.receive())), S_OK);
        EXPECT_EQ(platform::d3d12::creation_node_mask(buffer.get()), 1u << (i % 2));
    }
    EXPECT_EQ(chain->description().desc.BufferCount, 2u);
    EXPECT_EQ(chain->description().to_display_mode().width, 64u);
}

TEST_F(SwapChainTest, AFailedPresentIsNeverReportedAsSuccess) {
    struct present_case {
        const char* name;
        std::vector<HRESULT> results;  // injected, one per present
        std::vector<int> outcomes;     // 1 shown, 0 occluded, -1 throws
    };
    const std::vector<present_case> cases = {
        {"first present after creation fails", {DXGI_ERROR_DEVICE_REMOVED}, {-1}},
        {"occluded after a shown frame", {S_OK, DXGI_STATUS_OCCLUDED}, {1, 0}},
        {"failure right after an occluded present", {DXGI_STATUS_OCCLUDED, DXGI_ERROR_DEVICE_HUNG}, {0, -1}},
        {"shown again after occlusion", {DXGI_STATUS_OCCLUDED, S_OK}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chain = make(2);
        EXPECT_FALSE(chain->occluded);
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            const std::int32_t index_before = chain->back_buffer_index;
            platform::inject_fault("IDXGISwapChain::Present", c.results[i]);
            if (c.outcomes[i] < 0) {
                try {
                    chain->present(0);
                    ADD_FAILURE() << "a failed present was accepted";
                } catch (const function_error& e) {
                    EXPECT_EQ(e.result(), c.results[i]);
                    EXPECT_NE(std::string(e.what()).find("IDXGISwapChain::Present"), std::string::npos);
                }
                EXPECT_EQ(chain->back_buffer_index, index_before);
                continue;
            }
            EXPECT_EQ(chain->present(0), c.outcomes[i] == 1);
            EXPECT_EQ(chain->occluded, c.outcomes[i] == 0);
            EXPECT_EQ(chain->back_buffer_index, c.outcomes[i] == 1 ? (index_before + 1) % 2 : index_before);
        }
    }
}

TEST_F(SwapChainTest, AMinimisedWindowIsOccludedUntilRestored) {
    auto chain = make(2);
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_FALSE(chain->present(0));
    EXPECT_TRUE(chain->occluded);
    EXPECT_TRUE(chain->test_occlusion());
    EXPECT_FALSE(chain->try_set_fullscreen(nullptr));  // not available while minimised
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(chain->test_occlusion());
    EXPECT_FALSE(chain->occluded);
    EXPECT_TRUE(chain->present(0));

    platform::inject_fault("IDXGISwapChain::Present", E_FAIL);
    EXPECT_THROW(chain->test_occlusion(), function_error);
}

TEST_F(SwapChainTest, ACreationThatFindsTheWindowOccludedGivesAWorkingOccludedSwapChain) {
    platform::inject_fault("IDXGIFactory2::CreateSwapChainForHwnd", DXGI_STATUS_OCCLUDED);
    auto chain = make(2);
    EXPECT_TRUE(chain->occluded);
    EXPECT_FALSE(chain->test_occlusion());
    EXPECT_TRUE(chain->present(0));
}

TEST_F(SwapChainTest, FullScreenSwitchesAndReportsWhenItIsNotAvailable) {
    auto chain = make(2);
    EXPECT_TRUE(chain->try_set_fullscreen(nullptr));
    EXPECT_TRUE(chain->is_fullscreen());
    chain->leave_fullscreen();
    EXPECT_FALSE(chain->is_fullscreen());
    platform::inject_fault("IDXGISwapChain::SetFullscreenState", DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
    EXPECT_FALSE(chain->try_set_fullscreen(nullptr));
    chain->set_maximum_frame_latency(2);
    factory_.make_window_association(window);
    EXPECT_EQ(platform::dxgi::swap_chain_trace().back(), "IDXGIFactory1::MakeWindowAssociation(2)");
}

TEST_F(SwapChainTest, FailedCallsNameTheCall) {
    struct call_case {
        const char* fault;
        const char* name;
        std::function<void(swap_chain&)> run;
    };
    const std::vector<call_case> cases = {
        {"IDXGISwapChain::SetFullscreenState", "IDXGISwapChain::SetFullscreenState",
         [](swap_chain& c) { c.try_set_fullscreen(nullptr); }},
        {"IDXGISwapChain::SetFullscreenState", "IDXGISwapChain::SetFullscreenState",
         [](swap_chain& c) { c.leave_fullscreen(); }},
        {"IDXGISwapChain2::SetMaximumFrameLatency", "IDXGISwapChain2::SetMaximumFrameLatency",
         [](swap_chain& c) { c.set_maximum_frame_latency(2); }},
        {"IDXGISwapChain3::ResizeBuffers1", "IDXGISwapChain3::ResizeBuffers1",
         [this](swap_chain& c) { spread_over_two_nodes(c); }},
        {"IDXGISwapChain::GetDesc", "IDXGISwapChain::GetDesc", [](swap_chain& c) { c.description(); }},
        {"IDXGISwapChain::GetFullscreenState", "IDXGISwapChain::GetFullscreenState",
         [](swap_chain& c) { c.is_fullscreen(); }},
        {"IDXGIFactory1::MakeWindowAssociation", "IDXGIFactory1::MakeWindowAssociation",
         [this](swap_chain&) { factory_.make_window_association(window); }},
        {"IDXGISwapChain1::GetDesc1", "IDXGISwapChain1::GetDesc1()", [this](swap_chain&) { make(2); }},
        {"IDXGIFactory2::CreateSwapChainForHwnd", "IDXGIFactory2::CreateSwapChainForHwnd",
         [this](swap_chain&) { make(2); }},
        {"CreateDXGIFactory2", "CreateDXGIFactory2", [](swap_chain&) { factory f; }},
    };
    auto chain = make(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        platform::inject_fault(c.fault, E_INVALIDARG);
        try {
            c.run(*chain);
            ADD_FAILURE() << "no error";
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), E_INVALIDARG);
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
}

TEST(Factory, ListsTheHardwareAdaptersAndTheSoftwareOne) {
    platform::machine_description d;
    d.adapters.push_back(platform::default_adapter());
    d.adapters[1].name = "Second";
    platform::scoped_machine machine(d);
    factory f;
    ASSERT_EQ(f.adapters().size(), 2u);
    EXPECT_EQ(f.adapters()[1]->name(), "Second");
    ASSERT_NE(f.warp_adapter(), nullptr);
}

}  // namespace
}  // namespace zel::dxgi
