#include <thread>

#include "platform/d3d11/d3d11.hpp"
#include "platform/d3d11/dxerr.hpp"
#include "platform/d3d11/tests/d3d11_fixture.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace {

using namespace d3d11_testing;

constexpr D3D_FEATURE_LEVEL L11_1 = D3D_FEATURE_LEVEL_11_1, L11_0 = D3D_FEATURE_LEVEL_11_0,
                            L10_0 = D3D_FEATURE_LEVEL_10_0, L9_3 = D3D_FEATURE_LEVEL_9_3, L9_1 = D3D_FEATURE_LEVEL_9_1;

TEST(D3D11CreateDevice, ChoosesTheFirstLevelTheRuntimeAndAdapterSupport) {
    struct row {
        const char* name;
        int runtime_minor;
        std::int32_t adapter_max;
        std::vector<D3D_FEATURE_LEVEL> levels;
        HRESULT expected;
        D3D_FEATURE_LEVEL obtained;
    };
    const row rows[] = {
        {"11.1 runtime", 1, 0xc100, {L11_1, L11_0}, S_OK, L11_1},
        {"11.0 runtime knows no 11_1", 0, 0xc100, {L11_1, L11_0}, E_INVALIDARG, {}},
        {"11.0 runtime without 11_1", 0, 0xc100, {L11_0, L10_0}, S_OK, L11_0},
        {"9_3 adapter", 1, 0x9300, {L11_0, L10_0, L9_3, L9_1}, S_OK, L9_3},
        {"no level supported", 1, 0x9300, {L11_0, L10_0}, DXGI_ERROR_UNSUPPORTED, {}},
        {"default list", 1, 0xa000, {}, S_OK, L10_0},
        {"unknown level", 1, 0xc100, {static_cast<D3D_FEATURE_LEVEL>(0x1234)}, E_INVALIDARG, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        platform::scoped_machine machine(machine_with(r.runtime_minor, r.adapter_max));
        ref<ID3D11Device> device;
        ref<ID3D11DeviceContext> context;
        D3D_FEATURE_LEVEL obtained{};
        const HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0,
                                             r.levels.empty() ? nullptr : r.levels.data(),
                                             static_cast<UINT>(r.levels.size()), D3D11_SDK_VERSION, device.out(),
                                             &obtained, context.out());
        EXPECT_EQ(hr, r.expected);
        EXPECT_EQ(device.get() != nullptr, r.expected == S_OK);
        if (r.expected == S_OK) {
            EXPECT_EQ(obtained, r.obtained);
            EXPECT_EQ(device->GetFeatureLevel(), r.obtained);
        }
    }
}

TEST(D3D11CreateDevice, TakesAdaptersByDriverType) {
    platform::scoped_machine machine(machine_with(1));
    platform::scoped_faults faults;
    ref<IDXGIFactory1> factory;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
    ref<IDXGIAdapter1> adapter;
    ASSERT_EQ(factory->EnumAdapters1(0, adapter.out()), S_OK);
    ref<ID3D11Device> device;
    // An adapter goes with the unknown driver type only.
    EXPECT_EQ(D3D11CreateDevice(adapter.get(), D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                device.out(), nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                device.out(), nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(D3D11CreateDevice(adapter.get(), D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                device.out(), nullptr, nullptr),
              S_OK);
    for (D3D_DRIVER_TYPE type : {D3D_DRIVER_TYPE_REFERENCE, D3D_DRIVER_TYPE_WARP}) {
        D3D_FEATURE_LEVEL obtained{};
        EXPECT_EQ(D3D11CreateDevice(nullptr, type, nullptr, D3D11_CREATE_DEVICE_DEBUG, nullptr, 0, D3D11_SDK_VERSION,
                                    device.out(), &obtained, nullptr),
                  S_OK);
        EXPECT_EQ(obtained, L11_0);
    }
    // Without a device to hand out, the call only says whether it could.
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, nullptr,
                                nullptr, nullptr),
              S_FALSE);
    platform::inject_fault("D3D11CreateDevice", DXGI_ERROR_UNSUPPORTED);
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                device.out(), nullptr, nullptr),
              DXGI_ERROR_UNSUPPORTED);
}

class D3D11Device : public device_test {};

TEST_F(D3D11Device, OffersTheElevenOneInterfacesOnlyOnTheElevenOneRuntime) {
    for (int minor : {0, 1}) {
        SCOPED_TRACE(minor);
        create(minor);
        ref<ID3D11Device1> device1;
        ref<ID3D11DeviceContext1> context1;
        EXPECT_EQ(device->QueryInterface(IID_PPV_ARGS(device1.out())), minor ? S_OK : E_NOINTERFACE);
        EXPECT_EQ(context->QueryInterface(IID_PPV_ARGS(context1.out())), minor ? S_OK : E_NOINTERFACE);
        D3D11_FEATURE_DATA_D3D11_OPTIONS options{};
        EXPECT_EQ(device->CheckFeatureSupport(D3D11_FEATURE_D3D11_OPTIONS, &options, sizeof options),
                  minor ? S_OK : E_INVALIDARG);
        EXPECT_EQ(options.DiscardAPIsSeenByDriver, minor);
    }
}

TEST_F(D3D11Device, AnswersFeatureQueriesFromTheAdapterDescription) {
    platform::machine_description m = machine_with(1, 0x9300);
    auto& d = m.adapters[0].features.d3d11;
    d.driver_command_lists = false;
    d.d3d9_shadow_support = false;
    d.pixel_shader_min_precision = D3D11_SHADER_MIN_PRECISION_10_BIT;
    d.format_support = {{DXGI_FORMAT_B5G6R5_UNORM, 0}};
    m.adapters[0].features.tile_based_renderer = true;
    machine_.emplace(m);
    D3D_FEATURE_LEVEL level = L9_3;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
                                device.out(), nullptr, context.out()),
              S_OK);
    D3D11_FEATURE_DATA_THREADING threading{};
    ASSERT_EQ(device->CheckFeatureSupport(D3D11_FEATURE_THREADING, &threading, sizeof threading), S_OK);
    EXPECT_TRUE(threading.DriverConcurrentCreates);
    EXPECT_FALSE(threading.DriverCommandLists);
    D3D11_FEATURE_DATA_D3D9_SHADOW_SUPPORT shadow{TRUE};
    ASSERT_EQ(device->CheckFeatureSupport(D3D11_FEATURE_D3D9_SHADOW_SUPPORT, &shadow, sizeof shadow), S_OK);
    EXPECT_FALSE(shadow.SupportsDepthAsTextureWithLessEqualComparisonFilter);
    D3D11_FEATURE_DATA_SHADER_MIN_PRECISION_SUPPORT precision{};
    ASSERT_EQ(device->CheckFeatureSupport(D3D11_FEATURE_SHADER_MIN_PRECISION_SUPPORT, &precision, sizeof precision),
              S_OK);
    EXPECT_EQ(precision.PixelShaderMinPrecision, 1u);
    D3D11_FEATURE_DATA_ARCHITECTURE_INFO architecture{};
    ASSERT_EQ(device->CheckFeatureSupport(D3D11_FEATURE_ARCHITECTURE_INFO, &architecture, sizeof architecture), S_OK);
    EXPECT_TRUE(architecture.TileBasedDeferredRenderer);
    // A record of the wrong size is refused.
    EXPECT_EQ(device->CheckFeatureSupport(D3D11_FEATURE_THREADING, &threading, 4), E_INVALIDARG);

    UINT support = 0;
    EXPECT_EQ(device->CheckFormatSupport(DXGI_FORMAT_B5G6R5_UNORM, &support), E_FAIL);
    ASSERT_EQ(device->CheckFormatSupport(DXGI_FORMAT_R16G16B16A16_FLOAT, &support), S_OK);
    EXPECT_TRUE(support & D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER);
    ASSERT_EQ(device->CheckFormatSupport(DXGI_FORMAT_R8G8B8A8_UNORM, &support), S_OK);
    EXPECT_TRUE(support & D3D11_FORMAT_SUPPORT_TEXTURE2D);

    platform::inject_fault("ID3D11Device::CheckFeatureSupport(D3D11_FEATURE_THREADING)", E_FAIL);
    EXPECT_EQ(device->CheckFeatureSupport(D3D11_FEATURE_THREADING, &threading, sizeof threading), E_FAIL);
    EXPECT_EQ(device->CheckFeatureSupport(D3D11_FEATURE_THREADING, &threading, sizeof threading), S_OK);
}

TEST_F(D3D11Device, ARemovalFaultRemovesTheDevice) {
    const D3D11_BUFFER_DESC desc{256, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    ref<ID3D11Buffer> buffer;
    platform::inject_fault("ID3D11Device::CreateBuffer", E_OUTOFMEMORY);
    EXPECT_EQ(device->CreateBuffer(&desc, nullptr, buffer.out()), E_OUTOFMEMORY);
    EXPECT_EQ(device->GetDeviceRemovedReason(), S_OK);
    EXPECT_EQ(device->CreateBuffer(&desc, nullptr, buffer.out()), S_OK);

    platform::inject_fault("ID3D11Device::CreateTexture2D", DXGI_ERROR_DEVICE_HUNG);
    const D3D11_TEXTURE2D_DESC texture{4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                       D3D11_BIND_SHADER_RESOURCE, 0, 0};
    ref<ID3D11Texture2D> created;
    EXPECT_EQ(device->CreateTexture2D(&texture, nullptr, created.out()), DXGI_ERROR_DEVICE_HUNG);
    EXPECT_EQ(device->GetDeviceRemovedReason(), DXGI_ERROR_DEVICE_HUNG);
    EXPECT_EQ(device->CreateBuffer(&desc, nullptr, buffer.out()), DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(buffer.get(), nullptr);
}

TEST_F(D3D11Device, TracesCallsWithTheirArgumentsFromSeveralThreads) {
    platform::d3d11::scoped_call_trace trace;
    const D3D11_BUFFER_DESC desc{64, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                ID3D11Buffer* buffer = nullptr;
                EXPECT_EQ(device->CreateBuffer(&desc, nullptr, &buffer), S_OK);
                buffer->Release();
            }
        });
    for (auto& t : threads) t.join();
    const auto lines = platform::d3d11::call_trace();
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0],
              "ID3D11Device::CreateBuffer(ByteWidth=64, Usage=0, BindFlags=4, CPUAccessFlags=0, MiscFlags=0, "
              "StructureByteStride=0, null)");
}

TEST_F(D3D11Device, RefusesInconsistentResourceDescriptions) {
    struct row {
        const char* name;
        D3D11_BUFFER_DESC desc;
    };
    const row rows[] = {
        {"empty", {0, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}},
        {"constant buffer not in rows", {20, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0}},
        {"dynamic without write access", {64, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}},
        {"immutable without data", {64, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}},
        {"staging bound", {64, D3D11_USAGE_STAGING, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_READ, 0, 0}},
        {"structured without stride",
         {64, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ref<ID3D11Buffer> buffer;
        EXPECT_EQ(device->CreateBuffer(&r.desc, nullptr, buffer.out()), E_INVALIDARG);
    }
}

TEST(DXGetErrorString, NamesAndDescribesEveryResultTheStandInsReturn) {
    EXPECT_STREQ(DXGetErrorStringA(E_INVALIDARG), "E_INVALIDARG");
    EXPECT_STREQ(DXGetErrorDescriptionA(E_INVALIDARG), "An invalid parameter was passed to the returning function");
    const HRESULT returned[] = {S_OK, S_FALSE, E_NOTIMPL, E_NOINTERFACE, E_POINTER, E_FAIL, E_OUTOFMEMORY,
                                DXGI_ERROR_INVALID_CALL, DXGI_ERROR_NOT_FOUND, DXGI_ERROR_UNSUPPORTED,
                                DXGI_ERROR_DEVICE_REMOVED, DXGI_ERROR_DEVICE_HUNG, DXGI_ERROR_DEVICE_RESET,
                                DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, DXGI_STATUS_OCCLUDED,
                                D3D11_ERROR_DEFERRED_CONTEXT_MAP_WITHOUT_INITIAL_DISCARD};
    for (HRESULT hr : returned) {
        SCOPED_TRACE(hr);
        // The names agree with those the stand-ins' own messages use.
        EXPECT_EQ(DXGetErrorStringA(hr), platform::win32::hresult_name(hr).rfind("0x", 0) == 0
                                             ? std::string(DXGetErrorStringA(hr))
                                             : platform::win32::hresult_name(hr));
        EXPECT_STRNE(DXGetErrorStringA(hr), "Unknown HRESULT");
        EXPECT_STRNE(DXGetErrorDescriptionA(hr), "No description is known for this result code.");
    }
    EXPECT_STREQ(DXGetErrorStringA(static_cast<HRESULT>(0x80991234)), "Unknown HRESULT");
    EXPECT_STREQ(DXGetErrorDescriptionA(static_cast<HRESULT>(0x80991234)),
                 "No description is known for this result code.");
}

}  // namespace
