#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "platform/machine/faults.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/factory.hpp"

namespace vq_gfx::dxgi {
namespace {

// A visible window, a Direct3D stand-in queue to present from, and the
// factory that makes swap chains for them.
class SwapChainWrapper : public ::testing::Test {
protected:
    SwapChainWrapper() {
        platform::win32::reset_windows();
        EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device_.receive())), S_OK);
        const D3D12_COMMAND_QUEUE_DESC desc{D3D12_COMMAND_LIST_TYPE_DIRECT, 0, D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
        EXPECT_EQ(device_->CreateCommandQueue(&desc, IID_PPV_ARGS(queue_.receive())), S_OK);
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "swap_chain_wrapper";
        RegisterClassExA(&c);
        window_ = CreateWindowExA(0, "swap_chain_wrapper", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 32, nullptr, nullptr,
                                  nullptr, nullptr);
    }
    ~SwapChainWrapper() override { platform::win32::reset_windows(); }

    static swap_chain_desc_pair describe(UINT buffers, DXGI_SWAP_EFFECT effect, UINT flags) {
        swap_chain_desc_pair d{};
        d.desc.Width = 64;
        d.desc.Height = 32;
        d.desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.desc.SampleDesc = {1, 0};
        d.desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        d.desc.BufferCount = buffers;
        d.desc.SwapEffect = effect;
        d.desc.Flags = flags;
        d.fullscreen_desc.Windowed = TRUE;
        return d;
    }
    std::unique_ptr<swap_chain> make(UINT buffers = 3, DXGI_SWAP_EFFECT effect = DXGI_SWAP_EFFECT_FLIP_DISCARD,
                                     UINT flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING) {
        return factory_.create_swap_chain_for_hwnd(window_, queue_.get(), describe(buffers, effect, flags));
    }
    // The flags of the presents traced since the last call.
    static std::vector<std::string> presents() {
        auto trace = platform::dxgi::swap_chain_trace();
        platform::dxgi::clear_swap_chain_trace();
        std::vector<std::string> out;
        for (auto& t : trace)
            if (t.starts_with("IDXGISwapChain::Present")) out.push_back(t);
        return out;
    }

    platform::scoped_faults faults_;
    vq_platform::com_ptr<ID3D12Device> device_;
    vq_platform::com_ptr<ID3D12CommandQueue> queue_;
    HWND window_ = nullptr;
    factory factory_{false, gpu_preference::unspecified};
};

TEST_F(SwapChainWrapper, TearsOnlyWithoutSyncOnAWindowedFlipChainMadeForIt) {
    struct tearing_case {
        const char* what;
        DXGI_SWAP_EFFECT effect;
        UINT creation_flags;
        bool fullscreen;
        UINT sync_interval;
        std::string traced;
    };
    const tearing_case cases[] = {
        {"flip-discard with tearing, sync 0", DXGI_SWAP_EFFECT_FLIP_DISCARD, DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING, false,
         0, "IDXGISwapChain::Present(0, 512)"},
        {"flip-sequential with tearing, sync 0", DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL, DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING,
         false, 0, "IDXGISwapChain::Present(0, 512)"},
        {"sync 1", DXGI_SWAP_EFFECT_FLIP_DISCARD, DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING, false, 1,
         "IDXGISwapChain::Present(1, 0)"},
        {"full screen", DXGI_SWAP_EFFECT_FLIP_DISCARD, DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING, true, 0,
         "IDXGISwapChain::Present(0, 0)"},
        {"made without tearing", DXGI_SWAP_EFFECT_FLIP_DISCARD, 0, false, 0, "IDXGISwapChain::Present(0, 0)"},
        {"not flip-model", DXGI_SWAP_EFFECT_DISCARD, DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING, false, 0,
         "IDXGISwapChain::Present(0, 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto chain = make(2, c.effect, c.creation_flags);
        if (c.fullscreen) {
            EXPECT_TRUE(chain->set_fullscreen_state(true, nullptr));
        }
        presents();
        chain->present(c.sync_interval);
        EXPECT_EQ(presents(), std::vector<std::string>{c.traced});
        EXPECT_FALSE(chain->occluded());
        if (c.fullscreen) chain->leave_fullscreen();
    }
}

TEST_F(SwapChainWrapper, FlipChainsStepThroughTheirBuffersAlsoWhenOccluded) {
    struct index_case {
        DXGI_SWAP_EFFECT effect;
        UINT buffers;
        std::vector<std::uint32_t> indices;  // after each present
    };
    const index_case cases[] = {
        {DXGI_SWAP_EFFECT_FLIP_DISCARD, 3, {1, 2, 0, 1}},
        {DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL, 2, {1, 0, 1, 0}},
        {DXGI_SWAP_EFFECT_DISCARD, 3, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        ShowWindow(window_, SW_SHOW);
        auto chain = make(c.buffers, c.effect, 0);
        EXPECT_EQ(chain->current_back_buffer_index(), 0u);
        EXPECT_TRUE(chain->occluded());  // until the first present says otherwise
        std::vector<std::uint32_t> indices;
        for (int i = 0; i < 4; ++i) {
            // The window is hidden for the last two presents.
            if (i == 2) ShowWindow(window_, SW_HIDE);
            chain->present(1);
            EXPECT_EQ(chain->occluded(), i >= 2);
            indices.push_back(chain->current_back_buffer_index());
        }
        EXPECT_EQ(indices, c.indices);
    }
}

TEST_F(SwapChainWrapper, FullScreenThatIsNotAvailableNowIsNoError) {
    auto chain = make();
    ShowWindow(window_, SW_MINIMIZE);
    EXPECT_FALSE(chain->set_fullscreen_state(true, nullptr));
    ShowWindow(window_, SW_RESTORE);
    EXPECT_TRUE(chain->set_fullscreen_state(true, nullptr));
    chain->leave_fullscreen();
    platform::inject_fault("IDXGISwapChain::SetFullscreenState", DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_THROW(chain->set_fullscreen_state(true, nullptr), std::runtime_error);
}

TEST_F(SwapChainWrapper, FailedCallsAreReported) {
    struct failure_case {
        const char* fault;
        std::function<void(swap_chain&)> call;
        std::string expected;
    };
    const failure_case cases[] = {
        {"IDXGISwapChain::Present", [](swap_chain& c) { c.present(1); },
         "Function: IDXGISwapChain::Present\nExpression: result\n"},
        {"IDXGISwapChain::GetFullscreenState", [](swap_chain& c) { c.present(1); },
         "Function: IDXGISwapChain::GetFullscreenState\n"},
        {"IDXGISwapChain::GetBuffer",
         [](swap_chain& c) {
             void* buffer = nullptr;
             c.get_buffer(0, __uuidof(ID3D12Resource), &buffer);
         },
         "Expression: m_native->GetBuffer(static_cast<UINT>(buffer_index), riid, surface)\n"},
        {"IDXGISwapChain::SetFullscreenState", [](swap_chain& c) { c.leave_fullscreen(); },
         "Expression: m_native->SetFullscreenState(false, 0)\n"},
        {"IDXGISwapChain::ResizeBuffers", [](swap_chain& c) { c.resize_buffers(0, 128, 64, DXGI_FORMAT_UNKNOWN, 0); },
         "Function: IDXGISwapChain::ResizeBuffers\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        auto chain = make();
        platform::inject_fault(c.fault, DXGI_ERROR_DEVICE_REMOVED);
        try {
            c.call(*chain);
            ADD_FAILURE() << "no failure reported";
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(c.expected), std::string::npos) << text;
            EXPECT_NE(text.find("(0x887a0005)\n"), std::string::npos) << text;
        }
    }
}

TEST_F(SwapChainWrapper, CreationKeepsTheDescriptionsAndTakesAnOccludedWindow) {
    auto chain = make(3, DXGI_SWAP_EFFECT_FLIP_DISCARD, DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING);
    EXPECT_EQ(chain->desc().BufferCount, 3u);
    EXPECT_EQ(chain->desc().Flags, static_cast<UINT>(DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING));
    EXPECT_TRUE(chain->fullscreen_desc().Windowed);
    ASSERT_NE(chain->native4(), nullptr);
    EXPECT_EQ(chain->native4()->GetCurrentBackBufferIndex(), 0u);
    void* buffer = nullptr;
    chain->get_buffer(2, __uuidof(ID3D12Resource), &buffer);
    ASSERT_NE(buffer, nullptr);
    static_cast<IUnknown*>(buffer)->Release();
    // The descriptions stay as created.
    chain->resize_buffers(2, 128, 64, DXGI_FORMAT_UNKNOWN, 0);
    EXPECT_EQ(chain->desc().BufferCount, 3u);

    // A full-screen chain for a hidden window is made, with an occluded status.
    ShowWindow(window_, SW_HIDE);
    auto full = describe(2, DXGI_SWAP_EFFECT_FLIP_DISCARD, 0);
    full.fullscreen_desc.Windowed = FALSE;
    EXPECT_NE(factory_.create_swap_chain_for_hwnd(window_, queue_.get(), full), nullptr);

    struct creation_fault {
        const char* call;
        HRESULT result;
        const char* expected;
    };
    for (const auto& c : {creation_fault{"IDXGIFactory2::CreateSwapChainForHwnd", DXGI_ERROR_INVALID_CALL,
                                         "Function: IDXGIFactory2::CreateSwapChainForHwnd\nExpression: hresult\n"},
                          creation_fault{"IDXGISwapChain1::GetDesc1", E_FAIL,
                                         "Function: IDXGISwapChain1::GetDesc1()\n"},
                          creation_fault{"IDXGISwapChain1::GetFullscreenDesc", E_FAIL,
                                         "Expression: m_native->GetFullscreenDesc(&m_fullscreen_native_desc)\n"},
                          creation_fault{"QueryInterface(IDXGISwapChain4)", E_NOINTERFACE,
                                         "Function: IDXGISwapChain1::QueryInterface<IDXGISwapChain4>\n"}}) {
        SCOPED_TRACE(c.call);
        platform::inject_fault(c.call, c.result);
        try {
            make();
            ADD_FAILURE() << "no failure reported";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vq_gfx::dxgi
