#pragma once
// Stand-in for the DirectX Graphics Infrastructure: formats, display modes,
// adapters and outputs, and the factory that enumerates them. Adapters,
// outputs and display modes come from the machine description
// (platform/machine/machine.hpp) as it is when the factory is created.
//
// Every method that returns an HRESULT can be made to fail with an injected
// fault named "<Interface>::<Method>" (for example
// "IDXGIAdapter1::GetDesc1", "IDXGIOutput::GetDisplayModeList",
// "CreateDXGIFactory2"); queries fail under "QueryInterface(<Interface>)".
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dxgi/com.hpp"
#include "platform/machine/machine.hpp"
#include "platform/win32/win32.hpp"

using UINT64 = std::uint64_t;
using FLOAT = float;

// ---- formats ----------------------------------------------------------------------
enum DXGI_FORMAT : std::uint32_t {
    DXGI_FORMAT_UNKNOWN = 0,
    DXGI_FORMAT_R32G32B32A32_TYPELESS = 1,
    DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
    DXGI_FORMAT_R32G32B32A32_UINT = 3,
    DXGI_FORMAT_R32G32B32A32_SINT = 4,
    DXGI_FORMAT_R32G32B32_TYPELESS = 5,
    DXGI_FORMAT_R32G32B32_FLOAT = 6,
    DXGI_FORMAT_R32G32B32_UINT = 7,
    DXGI_FORMAT_R32G32B32_SINT = 8,
    DXGI_FORMAT_R16G16B16A16_TYPELESS = 9,
    DXGI_FORMAT_R16G16B16A16_FLOAT = 10,
    DXGI_FORMAT_R16G16B16A16_UNORM = 11,
    DXGI_FORMAT_R16G16B16A16_UINT = 12,
    DXGI_FORMAT_R16G16B16A16_SNORM = 13,
    DXGI_FORMAT_R16G16B16A16_SINT = 14,
    DXGI_FORMAT_R32G32_TYPELESS = 15,
    DXGI_FORMAT_R32G32_FLOAT = 16,
    DXGI_FORMAT_R32G32_UINT = 17,
    DXGI_FORMAT_R32G32_SINT = 18,
    DXGI_FORMAT_R32G8X24_TYPELESS = 19,
    DXGI_FORMAT_D32_FLOAT_S8X24_UINT = 20,
    DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS = 21,
    DXGI_FORMAT_X32_TYPELESS_G8X24_UINT = 22,
    DXGI_FORMAT_R10G10B10A2_TYPELESS = 23,
    DXGI_FORMAT_R10G10B10A2_UNORM = 24,
    DXGI_FORMAT_R10G10B10A2_UINT = 25,
    DXGI_FORMAT_R11G11B10_FLOAT = 26,
    DXGI_FORMAT_R8G8B8A8_TYPELESS = 27,
    DXGI_FORMAT_R8G8B8A8_UNORM = 28,
    DXGI_FORMAT_R8G8B8A8_UNORM_SRGB = 29,
    DXGI_FORMAT_R8G8B8A8_UINT = 30,
    DXGI_FORMAT_R8G8B8A8_SNORM = 31,
    DXGI_FORMAT_R8G8B8A8_SINT = 32,
    DXGI_FORMAT_R16G16_TYPELESS = 33,
    DXGI_FORMAT_R16G16_FLOAT = 34,
    DXGI_FORMAT_R16G16_UNORM = 35,
    DXGI_FORMAT_R16G16_UINT = 36,
    DXGI_FORMAT_R16G16_SNORM = 37,
    DXGI_FORMAT_R16G16_SINT = 38,
    DXGI_FORMAT_R32_TYPELESS = 39,
    DXGI_FORMAT_D32_FLOAT = 40,
    DXGI_FORMAT_R32_FLOAT = 41,
    DXGI_FORMAT_R32_UINT = 42,
    DXGI_FORMAT_R32_SINT = 43,
    DXGI_FORMAT_R24G8_TYPELESS = 44,
    DXGI_FORMAT_D24_UNORM_S8_UINT = 45,
    DXGI_FORMAT_R24_UNORM_X8_TYPELESS = 46,
    DXGI_FORMAT_X24_TYPELESS_G8_UINT = 47,
    DXGI_FORMAT_R8G8_TYPELESS = 48,
    DXGI_FORMAT_R8G8_UNORM = 49,
    DXGI_FORMAT_R8G8_UINT = 50,
    DXGI_FORMAT_R8G8_SNORM = 51,
    DXGI_FORMAT_R8G8_SINT = 52,
    DXGI_FORMAT_R16_TYPELESS = 53,
    DXGI_FORMAT_R16_FLOAT = 54,
    DXGI_FORMAT_D16_UNORM = 55,
    DXGI_FORMAT_R16_UNORM = 56,
    DXGI_FORMAT_R16_UINT = 57,
    DXGI_FORMAT_R16_SNORM = 58,
    DXGI_FORMAT_R16_SINT = 59,
    DXGI_FORMAT_R8_TYPELESS = 60,
    DXGI_FORMAT_R8_UNORM = 61,
    DXGI_FORMAT_R8_UINT = 62,
    DXGI_FORMAT_R8_SNORM = 63,
    DXGI_FORMAT_R8_SINT = 64,
    DXGI_FORMAT_A8_UNORM = 65,
    DXGI_FORMAT_R1_UNORM = 66,
    DXGI_FORMAT_R9G9B9E5_SHAREDEXP = 67,
    DXGI_FORMAT_R8G8_B8G8_UNORM = 68,
    DXGI_FORMAT_G8R8_G8B8_UNORM = 69,
    DXGI_FORMAT_BC1_TYPELESS = 70,
    DXGI_FORMAT_BC1_UNORM = 71,
    DXGI_FORMAT_BC1_UNORM_SRGB = 72,
    DXGI_FORMAT_BC2_TYPELESS = 73,
    DXGI_FORMAT_BC2_UNORM = 74,
    DXGI_FORMAT_BC2_UNORM_SRGB = 75,
    DXGI_FORMAT_BC3_TYPELESS = 76,
    DXGI_FORMAT_BC3_UNORM = 77,
    DXGI_FORMAT_BC3_UNORM_SRGB = 78,
    DXGI_FORMAT_BC4_TYPELESS = 79,
    DXGI_FORMAT_BC4_UNORM = 80,
    DXGI_FORMAT_BC4_SNORM = 81,
    DXGI_FORMAT_BC5_TYPELESS = 82,
    DXGI_FORMAT_BC5_UNORM = 83,
    DXGI_FORMAT_BC5_SNORM = 84,
    DXGI_FORMAT_B5G6R5_UNORM = 85,
    DXGI_FORMAT_B5G5R5A1_UNORM = 86,
    DXGI_FORMAT_B8G8R8A8_UNORM = 87,
    DXGI_FORMAT_B8G8R8X8_UNORM = 88,
    DXGI_FORMAT_R10G10B10_XR_BIAS_A2_UNORM = 89,
    DXGI_FORMAT_B8G8R8A8_TYPELESS = 90,
    DXGI_FORMAT_B8G8R8A8_UNORM_SRGB = 91,
    DXGI_FORMAT_B8G8R8X8_TYPELESS = 92,
    DXGI_FORMAT_B8G8R8X8_UNORM_SRGB = 93,
    DXGI_FORMAT_BC6H_TYPELESS = 94,
    DXGI_FORMAT_BC6H_UF16 = 95,
    DXGI_FORMAT_BC6H_SF16 = 96,
    DXGI_FORMAT_BC7_TYPELESS = 97,
    DXGI_FORMAT_BC7_UNORM = 98,
    DXGI_FORMAT_BC7_UNORM_SRGB = 99,
    DXGI_FORMAT_AYUV = 100,
    DXGI_FORMAT_Y410 = 101,
    DXGI_FORMAT_Y416 = 102,
    DXGI_FORMAT_NV12 = 103,
    DXGI_FORMAT_P010 = 104,
    DXGI_FORMAT_P016 = 105,
    DXGI_FORMAT_420_OPAQUE = 106,
    DXGI_FORMAT_YUY2 = 107,
    DXGI_FORMAT_Y210 = 108,
    DXGI_FORMAT_Y216 = 109,
    DXGI_FORMAT_NV11 = 110,
    DXGI_FORMAT_AI44 = 111,
    DXGI_FORMAT_IA44 = 112,
    DXGI_FORMAT_P8 = 113,
    DXGI_FORMAT_A8P8 = 114,
    DXGI_FORMAT_B4G4R4A4_UNORM = 115,
    // Opaque sampler-feedback maps.
    DXGI_FORMAT_SAMPLER_FEEDBACK_MIN_MIP_OPAQUE = 189,
    DXGI_FORMAT_SAMPLER_FEEDBACK_MIP_REGION_USED_OPAQUE = 190,
};

struct DXGI_SAMPLE_DESC {
    UINT Count;
    UINT Quality;
};

// ---- display modes ------------------------------------------------------------------
struct DXGI_RATIONAL {
    UINT Numerator;
    UINT Denominator;
};

enum DXGI_MODE_SCANLINE_ORDER : std::int32_t {
    DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0,
    DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE = 1,
    DXGI_MODE_SCANLINE_ORDER_UPPER_FIELD_FIRST = 2,
    DXGI_MODE_SCANLINE_ORDER_LOWER_FIELD_FIRST = 3,
};

enum DXGI_MODE_SCALING : std::int32_t {
    DXGI_MODE_SCALING_UNSPECIFIED = 0,
    DXGI_MODE_SCALING_CENTERED = 1,
    DXGI_MODE_SCALING_STRETCHED = 2,
};

enum DXGI_MODE_ROTATION : std::int32_t {
    DXGI_MODE_ROTATION_UNSPECIFIED = 0,
    DXGI_MODE_ROTATION_IDENTITY = 1,
    DXGI_MODE_ROTATION_ROTATE90 = 2,
    DXGI_MODE_ROTATION_ROTATE180 = 3,
    DXGI_MODE_ROTATION_ROTATE270 = 4,
};

struct DXGI_MODE_DESC {
    UINT Width;
    UINT Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
    DXGI_MODE_SCALING Scaling;
};

struct DXGI_MODE_DESC1 {
    UINT Width;
    UINT Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
    DXGI_MODE_SCALING Scaling;
    BOOL Stereo;
};

// Which modes a display-mode list holds besides the progressive, unscaled,
// mono ones.
constexpr UINT DXGI_ENUM_MODES_INTERLACED = 0x1;
constexpr UINT DXGI_ENUM_MODES_SCALING = 0x2;
constexpr UINT DXGI_ENUM_MODES_STEREO = 0x4;
constexpr UINT DXGI_ENUM_MODES_DISABLED_STEREO = 0x8;

// ---- adapters and outputs ---------------------------------------------------------
struct LUID {
    DWORD LowPart;
    LONG HighPart;
};

constexpr UINT DXGI_ADAPTER_FLAG_NONE = 0;
constexpr UINT DXGI_ADAPTER_FLAG_REMOTE = 1;
constexpr UINT DXGI_ADAPTER_FLAG_SOFTWARE = 2;

struct DXGI_ADAPTER_DESC {
    WCHAR Description[128];
    UINT VendorId;
    UINT DeviceId;
    UINT SubSysId;
    UINT Revision;
    SIZE_T DedicatedVideoMemory;
    SIZE_T DedicatedSystemMemory;
    SIZE_T SharedSystemMemory;
    LUID AdapterLuid;
};

struct DXGI_ADAPTER_DESC1 {
    WCHAR Description[128];
    UINT VendorId;
    UINT DeviceId;
    UINT SubSysId;
    UINT Revision;
    SIZE_T DedicatedVideoMemory;
    SIZE_T DedicatedSystemMemory;
    SIZE_T SharedSystemMemory;
    LUID AdapterLuid;
    UINT Flags;
};

struct DXGI_OUTPUT_DESC {
    WCHAR DeviceName[32];
    RECT DesktopCoordinates;
    BOOL AttachedToDesktop;
    DXGI_MODE_ROTATION Rotation;
    HMONITOR Monitor;
};

enum DXGI_COLOR_SPACE_TYPE : std::int32_t {
    DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709 = 0,
    DXGI_COLOR_SPACE_RGB_FULL_G10_NONE_P709 = 1,
    DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020 = 12,
};

struct DXGI_OUTPUT_DESC1 {
    WCHAR DeviceName[32];
    RECT DesktopCoordinates;
    BOOL AttachedToDesktop;
    DXGI_MODE_ROTATION Rotation;
    HMONITOR Monitor;
    UINT BitsPerColor;
    DXGI_COLOR_SPACE_TYPE ColorSpace;
    FLOAT RedPrimary[2];
    FLOAT GreenPrimary[2];
    FLOAT BluePrimary[2];
    FLOAT WhitePoint[2];
    FLOAT MinLuminance;
    FLOAT MaxLuminance;
    FLOAT MaxFullFrameLuminance;
};

// ---- interfaces ------------------------------------------------------------------------
class IDXGIObject : public IUnknown {};

class IDXGIOutput : public IDXGIObject {
public:
    virtual HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) = 0;
    // With a null `desc`, writes the number of modes; otherwise fills up to
    // *count modes and returns DXGI_ERROR_MORE_DATA when there were more.
    virtual HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* desc) = 0;
};

class IDXGIOutput1 : public IDXGIOutput {
public:
    virtual HRESULT GetDisplayModeList1(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC1* desc) = 0;
};

class IDXGIOutput2 : public IDXGIOutput1 {};
class IDXGIOutput3 : public IDXGIOutput2 {};
class IDXGIOutput4 : public IDXGIOutput3 {};
class IDXGIOutput5 : public IDXGIOutput4 {};

class IDXGIOutput6 : public IDXGIOutput5 {
public:
    // The description with the monitor's colour: bits per colour, colour
    // space and luminance as described, the primaries of that colour space
    // (BT.2020 for the HDR10 space, else BT.709) and the D65 white point.
    virtual HRESULT GetDesc1(DXGI_OUTPUT_DESC1* desc) = 0;
};

class IDXGIAdapter : public IDXGIObject {
public:
    // Outputs attached to the desktop, in order; DXGI_ERROR_NOT_FOUND past
    // the last one.
    virtual HRESULT EnumOutputs(UINT output, IDXGIOutput** result) = 0;
    virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) = 0;
};

class IDXGIAdapter1 : public IDXGIAdapter {
public:
    virtual HRESULT GetDesc1(DXGI_ADAPTER_DESC1* desc) = 0;
};

class IDXGIAdapter2 : public IDXGIAdapter1 {};

enum DXGI_MEMORY_SEGMENT_GROUP : std::int32_t {
    DXGI_MEMORY_SEGMENT_GROUP_LOCAL = 0,
    DXGI_MEMORY_SEGMENT_GROUP_NON_LOCAL = 1,
};

struct DXGI_QUERY_VIDEO_MEMORY_INFO {
    UINT64 Budget;
    UINT64 CurrentUsage;
    UINT64 AvailableForReservation;
    UINT64 CurrentReservation;
};

class IDXGIAdapter3 : public IDXGIAdapter2 {
public:
    // Local memory is the adapter's dedicated video memory, non-local its
    // shared system memory; the stand-in reserves nothing and uses nothing.
    virtual HRESULT QueryVideoMemoryInfo(UINT node_index, DXGI_MEMORY_SEGMENT_GROUP group,
                                         DXGI_QUERY_VIDEO_MEMORY_INFO* info) = 0;
};

// ---- swap chains ------------------------------------------------------------------------
constexpr UINT DXGI_USAGE_SHADER_INPUT = 0x10;
constexpr UINT DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;
constexpr UINT DXGI_USAGE_BACK_BUFFER = 0x40;

enum DXGI_SWAP_EFFECT : std::int32_t {
    DXGI_SWAP_EFFECT_DISCARD = 0,
    DXGI_SWAP_EFFECT_SEQUENTIAL = 1,
    DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL = 3,
    DXGI_SWAP_EFFECT_FLIP_DISCARD = 4,
};

enum DXGI_SCALING : std::int32_t {
    DXGI_SCALING_STRETCH = 0,
    DXGI_SCALING_NONE = 1,
    DXGI_SCALING_ASPECT_RATIO_STRETCH = 2,
};

enum DXGI_ALPHA_MODE : std::int32_t {
    DXGI_ALPHA_MODE_UNSPECIFIED = 0,
    DXGI_ALPHA_MODE_PREMULTIPLIED = 1,
    DXGI_ALPHA_MODE_STRAIGHT = 2,
    DXGI_ALPHA_MODE_IGNORE = 3,
};

enum DXGI_SWAP_CHAIN_FLAG : std::uint32_t {
    DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2,
    DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT = 64,
    DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING = 2048,
};

constexpr UINT DXGI_PRESENT_TEST = 0x1;
// Only with sync interval 0, on a windowed swap chain created with
// DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING; otherwise the present fails with
// DXGI_ERROR_INVALID_CALL.
constexpr UINT DXGI_PRESENT_ALLOW_TEARING = 0x200;
constexpr UINT DXGI_MWA_NO_WINDOW_CHANGES = 0x1;
constexpr UINT DXGI_MWA_NO_ALT_ENTER = 0x2;

struct DXGI_SWAP_CHAIN_DESC1 {
    UINT Width;
    UINT Height;
    DXGI_FORMAT Format;
    BOOL Stereo;
    DXGI_SAMPLE_DESC SampleDesc;
    UINT BufferUsage;
    UINT BufferCount;
    DXGI_SCALING Scaling;
    DXGI_SWAP_EFFECT SwapEffect;
    DXGI_ALPHA_MODE AlphaMode;
    UINT Flags;
};

struct DXGI_SWAP_CHAIN_FULLSCREEN_DESC {
    DXGI_RATIONAL RefreshRate;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
    DXGI_MODE_SCALING Scaling;
    BOOL Windowed;
};

struct DXGI_SWAP_CHAIN_DESC {
    DXGI_MODE_DESC BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    UINT BufferUsage;
    UINT BufferCount;
    HWND OutputWindow;
    BOOL Windowed;
    DXGI_SWAP_EFFECT SwapEffect;
    UINT Flags;
};

class IDXGIDeviceSubObject : public IDXGIObject {};

// Presenting: a window's swap chain of back buffers made on the presenting
// queue's device. Present answers DXGI_STATUS_OCCLUDED while the window is
// minimised or hidden, and takes injected faults like every call. When the
// environment variable PLATFORM_TRACE names a file, each present (test
// presents too) is appended to it as one JSON line:
// {"call":"IDXGISwapChain::Present","syncInterval":1,"flags":0,"result":0}.
class IDXGISwapChain : public IDXGIDeviceSubObject {
public:
    virtual HRESULT Present(UINT sync_interval, UINT flags) = 0;
    virtual HRESULT GetBuffer(UINT buffer, REFIID riid, void** surface) = 0;
    // Full screen needs an attached output and a window that is neither
    // minimised nor behind another: otherwise
    // DXGI_ERROR_NOT_CURRENTLY_AVAILABLE.
    virtual HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* target) = 0;
    virtual HRESULT GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) = 0;
    virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) = 0;
    // New buffers on the creating queue's node; 0 keeps the count, the size
    // and DXGI_FORMAT_UNKNOWN the format.
    virtual HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) = 0;
};

class IDXGISwapChain1 : public IDXGISwapChain {
public:
    virtual HRESULT GetDesc1(DXGI_SWAP_CHAIN_DESC1* desc) = 0;
    virtual HRESULT GetFullscreenDesc(DXGI_SWAP_CHAIN_FULLSCREEN_DESC* desc) = 0;
};

class IDXGISwapChain2 : public IDXGISwapChain1 {
public:
    virtual HRESULT SetMaximumFrameLatency(UINT frames) = 0;
    virtual HRESULT GetMaximumFrameLatency(UINT* frames) = 0;
};

class IDXGISwapChain3 : public IDXGISwapChain2 {
public:
    virtual UINT GetCurrentBackBufferIndex() = 0;
    // Buffer i is made on node mask[i] and presented from queue[i].
    virtual HRESULT ResizeBuffers1(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags,
                                   const UINT* creation_node_masks, IUnknown* const* present_queues) = 0;
};

class IDXGISwapChain4 : public IDXGISwapChain3 {};

PLATFORM_COM_INTERFACE_ID(IDXGIDeviceSubObject, 0x130);
PLATFORM_COM_INTERFACE_ID(IDXGISwapChain, 0x131);
PLATFORM_COM_INTERFACE_ID(IDXGISwapChain1, 0x132);
PLATFORM_COM_INTERFACE_ID(IDXGISwapChain2, 0x133);
PLATFORM_COM_INTERFACE_ID(IDXGISwapChain3, 0x134);
PLATFORM_COM_INTERFACE_ID(IDXGISwapChain4, 0x135);

class IDXGIFactory : public IDXGIObject {
public:
    virtual HRESULT EnumAdapters(UINT adapter, IDXGIAdapter** result) = 0;
    // A swap chain for the window of desc->OutputWindow; `device` is a
    // Direct3D 11 device, whose back buffers are its 2D textures. A fault
    // with a success code (DXGI_STATUS_OCCLUDED) still makes the swap chain.
    virtual HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swap_chain) = 0;
};

class IDXGIFactory1 : public IDXGIFactory {
public:
    virtual HRESULT EnumAdapters1(UINT adapter, IDXGIAdapter1** result) = 0;
};

class IDXGIFactory2 : public IDXGIFactory1 {
public:
    // `device` is the presenting Direct3D 12 command queue.
    virtual HRESULT CreateSwapChainForHwnd(IUnknown* device, HWND window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                           const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreen_desc,
                                           IDXGIOutput* restrict_to_output, IDXGISwapChain1** swap_chain) = 0;
    virtual HRESULT MakeWindowAssociation(HWND window, UINT flags) = 0;
};
class IDXGIFactory3 : public IDXGIFactory2 {};
class IDXGIFactory4 : public IDXGIFactory3 {
public:
    virtual HRESULT EnumAdapterByLuid(LUID luid, REFIID riid, void** adapter) = 0;
    // The machine's software adapter (machine_description::warp_adapter).
    virtual HRESULT EnumWarpAdapter(REFIID riid, void** adapter) = 0;
};


enum DXGI_FEATURE : std::int32_t {
    DXGI_FEATURE_PRESENT_ALLOW_TEARING = 0,
};

// Offered when the machine's dxgi_factory_version is 5 or more.
class IDXGIFactory5 : public IDXGIFactory4 {
public:
    // DXGI_FEATURE_PRESENT_ALLOW_TEARING fills a 32-bit BOOL (size 4) with
    // the machine's tearing support; other features or sizes fail with
    // E_INVALIDARG.
    virtual HRESULT CheckFeatureSupport(DXGI_FEATURE feature, void* support, UINT size) = 0;
};

enum DXGI_GPU_PREFERENCE : std::int32_t {
    DXGI_GPU_PREFERENCE_UNSPECIFIED = 0,
    DXGI_GPU_PREFERENCE_MINIMUM_POWER = 1,
    DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE = 2,
};

// Offered when the machine's dxgi_factory_version is 6.
class IDXGIFactory6 : public IDXGIFactory5 {
public:
    // The adapters in the machine's order for the preference (unspecified:
    // enumeration order); DXGI_ERROR_NOT_FOUND past the last, E_INVALIDARG
    // for an unknown preference.
    virtual HRESULT EnumAdapterByGpuPreference(UINT adapter, DXGI_GPU_PREFERENCE preference, REFIID riid,
                                               void** result) = 0;
};

PLATFORM_COM_INTERFACE_ID(IDXGIObject, 0x100);
PLATFORM_COM_INTERFACE_ID(IDXGIOutput, 0x101);
PLATFORM_COM_INTERFACE_ID(IDXGIOutput1, 0x102);
PLATFORM_COM_INTERFACE_ID(IDXGIOutput2, 0x103);
PLATFORM_COM_INTERFACE_ID(IDXGIOutput3, 0x104);
PLATFORM_COM_INTERFACE_ID(IDXGIOutput4, 0x105);
PLATFORM_COM_INTERFACE_ID(IDXGIOutput5, 0x106);
PLATFORM_COM_INTERFACE_ID(IDXGIOutput6, 0x107);
PLATFORM_COM_INTERFACE_ID(IDXGIAdapter, 0x111);
PLATFORM_COM_INTERFACE_ID(IDXGIAdapter1, 0x112);
PLATFORM_COM_INTERFACE_ID(IDXGIAdapter2, 0x113);
PLATFORM_COM_INTERFACE_ID(IDXGIAdapter3, 0x114);
PLATFORM_COM_INTERFACE_ID(IDXGIFactory, 0x121);
PLATFORM_COM_INTERFACE_ID(IDXGIFactory1, 0x122);
PLATFORM_COM_INTERFACE_ID(IDXGIFactory2, 0x123);
PLATFORM_COM_INTERFACE_ID(IDXGIFactory3, 0x124);
PLATFORM_COM_INTERFACE_ID(IDXGIFactory4, 0x125);
PLATFORM_COM_INTERFACE_ID(IDXGIFactory5, 0x126);
PLATFORM_COM_INTERFACE_ID(IDXGIFactory6, 0x127);

constexpr UINT DXGI_CREATE_FACTORY_DEBUG = 0x1;

// Snapshots the machine description's adapters.
HRESULT CreateDXGIFactory2(UINT flags, REFIID riid, void** factory);
// The same factory, under its own fault name "CreateDXGIFactory1".
HRESULT CreateDXGIFactory1(REFIID riid, void** factory);

// ---- what the other stand-ins read ------------------------------------------------------
namespace platform::dxgi {

// The description behind a stand-in adapter (null for anything else), for
// the Direct3D stand-in creating a device on it.
const adapter_description* description_of(IUnknown* adapter);

// The LUID an adapter reports: its described one, else one made from its
// position (never 0).
LUID adapter_luid(const adapter_description& adapter, std::size_t index);

// What a swap chain needs of the queue that presents: the Direct3D
// stand-in's queues answer a query for this interface.
class presenting_queue : public IUnknown {
public:
    // A render-target texture for a back buffer, on the node of `node_mask`.
    virtual HRESULT create_back_buffer(UINT width, UINT height, DXGI_FORMAT format, UINT node_mask,
                                       IUnknown** resource) = 0;
    // Runs `work` after everything submitted to the queue so far.
    virtual void after_queued_work(std::function<void()> work) = 0;
    // The image in a back buffer as 8-bit RGBA rows, top row first.
    virtual bool read_image(IUnknown* resource, std::vector<std::uint8_t>& rgba, UINT& width, UINT& height) = 0;
};

// What presenting did, for tests and captures.
struct present_record {
    std::uint64_t presents = 0;       // presents that showed a frame
    std::uint64_t test_presents = 0;  // presents with DXGI_PRESENT_TEST
    std::uint64_t occluded = 0;       // presents answered DXGI_STATUS_OCCLUDED
    UINT last_sync_interval = 0;
    // The last presented image, kept while capturing.
    std::vector<std::uint8_t> last_image;  // RGBA, rows top first
    UINT last_width = 0;
    UINT last_height = 0;
};
// Presents of every swap chain of the process; while capture is on, each
// shown image replaces the kept one (off by default). Copying an image costs
// as much as drawing a clear, so programs turn capture on only for the
// presents whose image they want.
present_record presents();
void set_present_capture(bool capture);
void reset_presents();
// Calls made on swap chains and factories, as "<Interface>::<Method>(...)",
// oldest first; only the last swap_chain_trace_capacity calls are kept.
inline constexpr std::size_t swap_chain_trace_capacity = 4096;
std::vector<std::string> swap_chain_trace();
void clear_swap_chain_trace();

}  // namespace platform::dxgi

template <>
inline constexpr GUID platform::com::interface_id<platform::dxgi::presenting_queue> =
    platform::com::make_interface_id(0x140);
template <>
inline constexpr const char* platform::com::interface_name<platform::dxgi::presenting_queue> = "presenting_queue";
