#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine_d3d11/dxgi/dxgi_errors.hpp"
#include "engine_d3d11/dxgi/factory.hpp"
#include "platform/d3d11/d3d11.hpp"
#include "platform/d3d11/dxerr.hpp"
#include "platform/machine/faults.hpp"

namespace {

using namespace zel::dxgi;

// The function_error `call` throws; fails the test when it throws none.
template <class Call>
std::optional<function_error> function_error_of(Call call) {
    try {
        call();
    } catch (const function_error& e) {
        return e;
    }
    ADD_FAILURE() << "no function_error";
    return std::nullopt;
}

TEST(DxgiErrors, FunctionErrorGivesCallDecimalResultDescriptionAndName) {
    const function_error e(DXGI_ERROR_DEVICE_REMOVED, "IDXGISwapChain::Present");
    EXPECT_EQ(std::string(e.what()), std::string("DXGI call IDXGISwapChain::Present failed [-2005270523]:\n\n") +
                                         DXGetErrorDescriptionA(DXGI_ERROR_DEVICE_REMOVED) +
                                         "\n\nDXGI_ERROR_DEVICE_REMOVED");
    EXPECT_EQ(e.result(), DXGI_ERROR_DEVICE_REMOVED);

    try {
        throw create_swap_chain_status_occluded(DXGI_STATUS_OCCLUDED, "IDXGIFactory1::CreateSwapChain");
    } catch (const function_error& caught) {
        EXPECT_EQ(caught.result(), DXGI_STATUS_OCCLUDED);
        EXPECT_EQ(std::string(caught.what()).rfind("DXGI call IDXGIFactory1::CreateSwapChain failed [142213121]:", 0),
                  0u);
    }
}

TEST(DxgiFactory, ListsEveryAdapterWithOrWithoutOutputs) {
    {
        platform::scoped_machine machine{platform::machine_description{}};
        factory f;
        ASSERT_EQ(f.adapters().size(), 1u);
        EXPECT_EQ(f.adapters()[0]->outputs().size(), 1u);
        EXPECT_NE(f.native(), nullptr);
    }
    platform::machine_description d;
    auto render_only = platform::default_adapter();
    render_only.outputs.clear();
    render_only.luid_low = 77;
    d.adapters.push_back(render_only);
    platform::scoped_machine machine{d};
    factory f;
    ASSERT_EQ(f.adapters().size(), 2u);
    EXPECT_TRUE(f.adapters()[1]->outputs().empty());
    EXPECT_EQ(f.adapters()[1]->description().AdapterLuid.LowPart, 77u);
}

TEST(DxgiFactory, FailedCallsAreNamedFunctionErrors) {
    struct failing_call {
        const char* fault;
        const char* call;
    };
    // An enumeration failure other than "not found" has no interface to
    // build an object from.
    const failing_call cases[] = {
        {"CreateDXGIFactory1", "CreateDXGIFactory1"},
        {"IDXGIFactory1::EnumAdapters1", "IDXGIFactory1::EnumAdapters1"},
        {"IDXGIAdapter::EnumOutputs", "IDXGIAdapter1::EnumOutputs"},
        {"IDXGIAdapter1::GetDesc1", "IDXGIAdapter1::GetDesc1"},
        {"IDXGIOutput::GetDesc", "IDXGIOutput::GetDesc"},
        {"IDXGIOutput::GetDisplayModeList", "IDXGIOutput::GetDisplayModeList"},
    };
    platform::scoped_machine machine{platform::machine_description{}};
    for (const auto& c : cases) {
        platform::scoped_faults faults;
        platform::inject_fault(c.fault, E_OUTOFMEMORY);
        const auto e = function_error_of([] { factory f; });
        ASSERT_TRUE(e) << c.fault;
        EXPECT_EQ(e->result(), E_OUTOFMEMORY) << c.fault;
        EXPECT_EQ(std::string(e->what()).rfind(std::string("DXGI call ") + c.call + " failed [-2147024882]", 0), 0u)
            << e->what();
    }
}

// A visible window, a Direct3D 11 device and the factory to make its swap
// chain with.
class DxgiSwapChain : public ::testing::Test {
protected:
    DxgiSwapChain() : machine_(platform::machine_description{}) {
        platform::win32::reset_windows();
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "d3d11_swap_chains";
        RegisterClassExA(&c);
        window_ = CreateWindowExA(0, "d3d11_swap_chains", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        EXPECT_EQ(D3D11CreateDevice(factory_.adapters()[0]->native(), D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, nullptr, 0,
                                    D3D11_SDK_VERSION, device_.receive(), nullptr, nullptr),
                  S_OK);
    }
    ~DxgiSwapChain() override {
        device_.reset();
        platform::win32::reset_windows();
    }

    // What the workload passes for a window.
    DXGI_SWAP_CHAIN_DESC windowed(UINT buffers) const {
        DXGI_SWAP_CHAIN_DESC d{};
        d.BufferDesc.Width = 320;
        d.BufferDesc.Height = 200;
        d.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.SampleDesc = {1, 0};
        d.BufferUsage = 0x60;
        d.BufferCount = buffers;
        d.OutputWindow = window_;
        d.Windowed = TRUE;
        d.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        d.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
        return d;
    }

    platform::scoped_machine machine_;
    platform::scoped_faults faults_;
    factory factory_;
    HWND window_ = nullptr;
    zel::com_ptr<ID3D11Device> device_;
};

TEST_F(DxgiSwapChain, StartsOccludedUntilAPresentSucceeds) {
    const auto chain = factory_.create_swap_chain(device_.get(), windowed(2));
    EXPECT_TRUE(chain->occluded());
    chain->present(0, DXGI_PRESENT_TEST);
    EXPECT_FALSE(chain->occluded());

    platform::inject_fault("IDXGISwapChain::Present", DXGI_STATUS_OCCLUDED);
    EXPECT_NO_THROW(chain->present(1, 0));
    EXPECT_TRUE(chain->occluded());
    chain->present(1, 0);
    EXPECT_FALSE(chain->occluded());

    platform::inject_fault("IDXGISwapChain::Present", DXGI_STATUS_OCCLUDED);
    chain->present(1, 0);
    platform::inject_fault("IDXGISwapChain::Present", DXGI_ERROR_DEVICE_REMOVED);
    const auto e = function_error_of([&] { chain->present(1, 0); });
    ASSERT_TRUE(e);
    EXPECT_EQ(std::string(e->what()).rfind("DXGI call IDXGISwapChain::Present failed [-2005270523]:\n\n", 0), 0u);
    EXPECT_FALSE(chain->occluded());
}

TEST_F(DxgiSwapChain, CreationFailuresAreFunctionErrorsAndOcclusionIsItsOwnKind) {
    platform::inject_fault("IDXGIFactory::CreateSwapChain", DXGI_STATUS_OCCLUDED);
    EXPECT_THROW(factory_.create_swap_chain(device_.get(), windowed(2)), create_swap_chain_status_occluded);

    platform::inject_fault("IDXGIFactory::CreateSwapChain", DXGI_ERROR_DEVICE_REMOVED);
    try {
        factory_.create_swap_chain(device_.get(), windowed(2));
        ADD_FAILURE();
    } catch (const create_swap_chain_status_occluded&) {
        ADD_FAILURE() << "a failure is not occlusion";
    } catch (const function_error& e) {
        EXPECT_EQ(e.result(), DXGI_ERROR_DEVICE_REMOVED);
    }
}

TEST_F(DxgiSwapChain, BuffersAreTexturesThatResizingKeeps) {
    const auto chain = factory_.create_swap_chain(device_.get(), windowed(3));
    const auto described = [&] {
        D3D11_TEXTURE2D_DESC d{};
        chain->buffer()->GetDesc(&d);
        return d;
    };
    auto before = described();
    EXPECT_EQ(before.Width, 320u);
    EXPECT_EQ(before.Height, 200u);
    EXPECT_EQ(before.Format, DXGI_FORMAT_R8G8B8A8_UNORM);

    chain->resize_buffers();
    const auto after = described();
    EXPECT_EQ(after.Width, 320u);
    EXPECT_EQ(after.Height, 200u);
    EXPECT_EQ(after.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    DXGI_SWAP_CHAIN_DESC d{};
    ASSERT_EQ(chain->native()->GetDesc(&d), S_OK);
    EXPECT_EQ(d.BufferCount, 3u);
    EXPECT_EQ(d.Flags, UINT{DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH});

    EXPECT_FALSE(chain->fullscreen_state());
    chain->leave_fullscreen();
    EXPECT_FALSE(chain->fullscreen_state());

    platform::inject_fault("IDXGISwapChain::GetBuffer", E_OUTOFMEMORY);
    EXPECT_THROW(chain->buffer(), function_error);
    platform::inject_fault("IDXGISwapChain::ResizeBuffers", E_OUTOFMEMORY);
    EXPECT_THROW(chain->resize_buffers(), function_error);
}

}  // namespace
