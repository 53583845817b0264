// Swap chains of stand-in windows. A present runs after the work queued on
// its buffer's queue so far, so a kept image shows what that work drew.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/dxgi/dxgi_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::dxgi {
namespace {

struct present_state {
    std::mutex lock;
    present_record record;
    bool capture = false;
    // The most recent calls only: a long run presents hundreds of
    // thousands of frames, and a test looks at the last few calls.
    std::deque<std::string> trace;
};

present_state& state() {
    static present_state s;
    return s;
}

bool any_attached_output() {
    for (const auto& adapter : platform::machine().adapters)
        for (const auto& output : adapter.outputs)
            if (output.attached) return true;
    return false;
}

// Presents go to the run's trace file beside the broadcasts, one JSON line
// each, so an end-to-end test can count the frames a program showed.
void append_present_to_trace(UINT sync_interval, UINT flags, HRESULT result) {
    const char* path = std::getenv("PLATFORM_TRACE");
    if (!path || !*path) return;
    std::ofstream(path, std::ios::app) << "{\"call\":\"IDXGISwapChain::Present\",\"syncInterval\":" << sync_interval
                                       << ",\"flags\":" << flags << ",\"result\":" << result << "}\n";
}

}  // namespace

void trace_swap_chain_call(std::string text) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (s.trace.size() == swap_chain_trace_capacity) s.trace.pop_front();
    s.trace.push_back(std::move(text));
}

std::vector<std::string> swap_chain_trace() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    return {s.trace.begin(), s.trace.end()};
}

void clear_swap_chain_trace() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.trace.clear();
}

present_record presents() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.record;
}

void set_present_capture(bool capture) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.capture = capture;
}

void reset_presents() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.record = {};
}

standin_swap_chain::standin_swap_chain(presenting_queue* queue, HWND window, const DXGI_SWAP_CHAIN_DESC1& desc,
                                       const DXGI_SWAP_CHAIN_FULLSCREEN_DESC& fullscreen)
    : window_(window), desc_(desc), fullscreen_desc_(fullscreen), fullscreen_(fullscreen.Windowed == FALSE) {
    for (UINT i = 0; i < desc.BufferCount; ++i) {
        queue->AddRef();
        queues_.push_back(queue);
    }
}

standin_swap_chain::~standin_swap_chain() {
    release_buffers();
    for (auto* q : queues_) q->Release();
    if (target_) target_->Release();
}

void standin_swap_chain::release_buffers() {
    for (auto* b : buffers_)
        if (b) b->Release();
    buffers_.clear();
}

bool standin_swap_chain::create_buffers() {
    release_buffers();
    for (UINT i = 0; i < desc_.BufferCount; ++i) {
        IUnknown* buffer = nullptr;
        if (queues_[i]->create_back_buffer(desc_.Width, desc_.Height, desc_.Format, 1, &buffer) != S_OK) return false;
        buffers_.push_back(buffer);
    }
    return true;
}

HRESULT standin_swap_chain::QueryInterface(REFIID riid, void** object) {
    return com::query<IDXGISwapChain4, IDXGISwapChain3, IDXGISwapChain2, IDXGISwapChain1, IDXGISwapChain,
                      IDXGIDeviceSubObject, IDXGIObject>(this, riid, object);
}

bool standin_swap_chain::occluded() const { return IsIconic(window_) || !IsWindowVisible(window_); }

bool standin_swap_chain::tearing_allowed(UINT sync_interval, UINT flags) const {
    // A tearing present needs a windowed swap chain made for it, without
    // vertical sync.
    if (!(flags & DXGI_PRESENT_ALLOW_TEARING)) return true;
    return sync_interval == 0 && (desc_.Flags & DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING) && !fullscreen_;
}

HRESULT standin_swap_chain::Present(UINT sync_interval, UINT flags) {
    const bool test = (flags & DXGI_PRESENT_TEST) != 0;
    trace_swap_chain_call("IDXGISwapChain::Present(" + std::to_string(sync_interval) + ", " + std::to_string(flags) +
                          ")");
    HRESULT result = S_OK;
    if (auto f = platform::take_fault("IDXGISwapChain::Present"))
        result = static_cast<HRESULT>(*f);
    else if (!tearing_allowed(sync_interval, flags))
        result = DXGI_ERROR_INVALID_CALL;
    else if (occluded())
        result = DXGI_STATUS_OCCLUDED;
    auto& s = state();
    if (test) {
        std::lock_guard guard(s.lock);
        ++s.record.test_presents;
    }
    if (result == DXGI_STATUS_OCCLUDED) {
        std::lock_guard guard(s.lock);
        ++s.record.occluded;
    }
    // Scripted input moves once per pass of the window's frame loop: a real
    // present, or a test present that finds the window still hidden.
    if (!test || result == DXGI_STATUS_OCCLUDED) platform::win32::advance_input_frame();
    if (!test && result == S_OK) platform::win32::advance_virtual_clock_frame();
    append_present_to_trace(sync_interval, flags, result);
    if (test || result != S_OK) return result;

    IUnknown* buffer = buffers_.empty() ? nullptr : buffers_[current_];
    presenting_queue* queue = queues_[current_];
    {
        std::lock_guard guard(s.lock);
        ++s.record.presents;
        s.record.last_sync_interval = sync_interval;
    }
    if (buffer) {
        buffer->AddRef();
        queue->AddRef();
        queue->after_queued_work([buffer, queue] {
            auto& st = state();
            bool capture = false;
            {
                std::lock_guard guard(st.lock);
                capture = st.capture;
            }
            if (capture) {
                // Into the kept image's own memory: a capture of the same
                // size as the last one allocates and zero-fills nothing.
                std::lock_guard guard(st.lock);
                UINT width = 0;
                UINT height = 0;
                if (queue->read_image(buffer, st.record.last_image, width, height)) {
                    st.record.last_width = width;
                    st.record.last_height = height;
                }
            }
            buffer->Release();
            queue->Release();
        });
    }
    const bool flip = desc_.SwapEffect == DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL ||
                      desc_.SwapEffect == DXGI_SWAP_EFFECT_FLIP_DISCARD;
    if (flip && !buffers_.empty()) current_ = (current_ + 1) % static_cast<UINT>(buffers_.size());
    return S_OK;
}

HRESULT standin_swap_chain::GetBuffer(UINT buffer, REFIID riid, void** surface) {
    if (auto f = platform::take_fault("IDXGISwapChain::GetBuffer")) return static_cast<HRESULT>(*f);
    if (!surface) return E_INVALIDARG;
    *surface = nullptr;
    if (buffer >= buffers_.size()) return DXGI_ERROR_INVALID_CALL;
    return buffers_[buffer]->QueryInterface(riid, surface);
}

HRESULT standin_swap_chain::SetFullscreenState(BOOL fullscreen, IDXGIOutput* target) {
    if (auto f = platform::take_fault("IDXGISwapChain::SetFullscreenState")) return static_cast<HRESULT>(*f);
    trace_swap_chain_call("IDXGISwapChain::SetFullscreenState(" + std::to_string(fullscreen) + ", " +
                          (target ? "output" : "null") + ")");
    if (fullscreen && (IsIconic(window_) || !any_attached_output())) return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
    // Taking a window to full screen shows it; only a minimized one cannot go.
    if (fullscreen && !IsWindowVisible(window_)) ShowWindow(window_, SW_SHOW);
    if (target_) target_->Release();
    target_ = fullscreen ? target : nullptr;
    if (target_) target_->AddRef();
    fullscreen_ = fullscreen != FALSE;
    return S_OK;
}

HRESULT standin_swap_chain::GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) {
    if (auto f = platform::take_fault("IDXGISwapChain::GetFullscreenState")) return static_cast<HRESULT>(*f);
    if (fullscreen) *fullscreen = fullscreen_ ? TRUE : FALSE;
    if (target) {
        *target = target_;
        if (target_) target_->AddRef();
    }
    return S_OK;
}

HRESULT standin_swap_chain::GetDesc(DXGI_SWAP_CHAIN_DESC* desc) {
    if (auto f = platform::take_fault("IDXGISwapChain::GetDesc")) return static_cast<HRESULT>(*f);
    if (!desc) return E_INVALIDARG;
    *desc = {};
    desc->BufferDesc = {desc_.Width, desc_.Height, fullscreen_desc_.RefreshRate, desc_.Format,
                        fullscreen_desc_.ScanlineOrdering, fullscreen_desc_.Scaling};
    desc->SampleDesc = desc_.SampleDesc;
    desc->BufferUsage = desc_.BufferUsage;
    desc->BufferCount = static_cast<UINT>(buffers_.size());
    desc->OutputWindow = window_;
    desc->Windowed = fullscreen_ ? FALSE : TRUE;
    desc->SwapEffect = desc_.SwapEffect;
    desc->Flags = desc_.Flags;
    return S_OK;
}

HRESULT standin_swap_chain::GetDesc1(DXGI_SWAP_CHAIN_DESC1* desc) {
    if (auto f = platform::take_fault("IDXGISwapChain1::GetDesc1")) return static_cast<HRESULT>(*f);
    if (!desc) return E_INVALIDARG;
    *desc = desc_;
    desc->BufferCount = static_cast<UINT>(buffers_.size());
    return S_OK;
}

HRESULT standin_swap_chain::GetFullscreenDesc(DXGI_SWAP_CHAIN_FULLSCREEN_DESC* desc) {
    if (auto f = platform::take_fault("IDXGISwapChain1::GetFullscreenDesc")) return static_cast<HRESULT>(*f);
    if (!desc) return E_INVALIDARG;
    *desc = fullscreen_desc_;
    desc->Windowed = fullscreen_ ? FALSE : TRUE;
    return S_OK;
}

HRESULT standin_swap_chain::SetMaximumFrameLatency(UINT frames) {
    if (auto f = platform::take_fault("IDXGISwapChain2::SetMaximumFrameLatency")) return static_cast<HRESULT>(*f);
    if (!(desc_.Flags & DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT)) return DXGI_ERROR_INVALID_CALL;
    if (frames < 1 || frames > 16) return E_INVALIDARG;
    trace_swap_chain_call("IDXGISwapChain2::SetMaximumFrameLatency(" + std::to_string(frames) + ")");
    latency_ = frames;
    return S_OK;
}

HRESULT standin_swap_chain::GetMaximumFrameLatency(UINT* frames) {
    if (!frames) return E_INVALIDARG;
    *frames = latency_;
    return S_OK;
}

HRESULT standin_swap_chain::ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) {
    if (count == 0) count = static_cast<UINT>(buffers_.size());
    if (count == 0 || count > 16 || queues_.empty()) return DXGI_ERROR_INVALID_CALL;
    // Every buffer on the first buffer's queue, node 1.
    const std::vector<UINT> masks(count, 1);
    const std::vector<IUnknown*> queues(count, queues_.front());
    return resize("IDXGISwapChain::ResizeBuffers", count, width, height, format, flags, masks.data(), queues.data());
}

HRESULT standin_swap_chain::ResizeBuffers1(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags,
                                           const UINT* creation_node_masks, IUnknown* const* present_queues) {
    return resize("IDXGISwapChain3::ResizeBuffers1", count, width, height, format, flags, creation_node_masks,
                  present_queues);
}

HRESULT standin_swap_chain::resize(const char* call, UINT count, UINT width, UINT height, DXGI_FORMAT format,
                                   UINT flags, const UINT* creation_node_masks, IUnknown* const* present_queues) {
    if (auto f = platform::take_fault(call)) return static_cast<HRESULT>(*f);
    if (count == 0 || count > 16 || !creation_node_masks || !present_queues) return E_INVALIDARG;
    std::vector<presenting_queue*> queues;
    auto release_queues = [&] {
        for (auto* q : queues) q->Release();
    };
    for (UINT i = 0; i < count; ++i) {
        presenting_queue* q = nullptr;
        if (!present_queues[i] || present_queues[i]->QueryInterface(__uuidof(presenting_queue), com::as_out(&q)) != S_OK) {
            release_queues();
            return E_INVALIDARG;
        }
        queues.push_back(q);
    }
    std::string masks;
    for (UINT i = 0; i < count; ++i) masks += (i ? " " : "") + std::to_string(creation_node_masks[i]);
    trace_swap_chain_call(std::string(call) + "(" + std::to_string(count) + ", masks " + masks + ")");
    if (width) desc_.Width = width;
    if (height) desc_.Height = height;
    if (format != DXGI_FORMAT_UNKNOWN) desc_.Format = format;
    desc_.Flags = flags;
    std::vector<IUnknown*> buffers;
    for (UINT i = 0; i < count; ++i) {
        IUnknown* buffer = nullptr;
        if (queues[i]->create_back_buffer(desc_.Width, desc_.Height, desc_.Format, creation_node_masks[i], &buffer) !=
            S_OK) {
            for (auto* b : buffers) b->Release();
            release_queues();
            return E_INVALIDARG;
        }
        buffers.push_back(buffer);
    }
    release_buffers();
    for (auto* q : queues_) q->Release();
    buffers_ = std::move(buffers);
    queues_ = std::move(queues);
    current_ = 0;
    return S_OK;
}

HRESULT standin_factory::CreateSwapChainForHwnd(IUnknown* device, HWND window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                                const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreen_desc, IDXGIOutput*,
                                                IDXGISwapChain1** swap_chain) {
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullscreen{};
    fullscreen.Windowed = TRUE;
    if (fullscreen_desc) fullscreen = *fullscreen_desc;
    if (!desc) {
        if (auto f = platform::take_fault("IDXGIFactory2::CreateSwapChainForHwnd"); f && FAILED(*f))
            return static_cast<HRESULT>(*f);
        return DXGI_ERROR_INVALID_CALL;
    }
    return create_swap_chain("IDXGIFactory2::CreateSwapChainForHwnd", device, window, *desc, fullscreen, swap_chain);
}

HRESULT standin_factory::CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swap_chain) {
    if (!desc || !swap_chain) {
        if (auto f = platform::take_fault("IDXGIFactory::CreateSwapChain"); f && FAILED(*f))
            return static_cast<HRESULT>(*f);
        return DXGI_ERROR_INVALID_CALL;
    }
    DXGI_SWAP_CHAIN_DESC1 desc1{};
    desc1.Width = desc->BufferDesc.Width;
    desc1.Height = desc->BufferDesc.Height;
    desc1.Format = desc->BufferDesc.Format;
    desc1.SampleDesc = desc->SampleDesc;
    desc1.BufferUsage = desc->BufferUsage;
    desc1.BufferCount = desc->BufferCount;
    desc1.SwapEffect = desc->SwapEffect;
    desc1.Flags = desc->Flags;
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullscreen{};
    fullscreen.RefreshRate = desc->BufferDesc.RefreshRate;
    fullscreen.ScanlineOrdering = desc->BufferDesc.ScanlineOrdering;
    fullscreen.Scaling = desc->BufferDesc.Scaling;
    fullscreen.Windowed = desc->Windowed;
    IDXGISwapChain1* created = nullptr;
    const HRESULT hr =
        create_swap_chain("IDXGIFactory::CreateSwapChain", device, desc->OutputWindow, desc1, fullscreen, &created);
    *swap_chain = created;
    return hr;
}

HRESULT standin_factory::create_swap_chain(const char* call, IUnknown* device, HWND window,
                                           const DXGI_SWAP_CHAIN_DESC1& desc,
                                           const DXGI_SWAP_CHAIN_FULLSCREEN_DESC& fullscreen,
                                           IDXGISwapChain1** swap_chain) {
    HRESULT status = S_OK;
    if (auto f = platform::take_fault(call)) {
        status = static_cast<HRESULT>(*f);
        // A status code still makes the swap chain, as the platform does.
        if (FAILED(status)) return status;
    }
    if (!device || !swap_chain || !IsWindow(window)) return DXGI_ERROR_INVALID_CALL;
    *swap_chain = nullptr;
    const bool flip = desc.SwapEffect == DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL ||
                      desc.SwapEffect == DXGI_SWAP_EFFECT_FLIP_DISCARD;
    if (desc.BufferCount < (flip ? 2u : 1u) || desc.BufferCount > 16 || desc.Width == 0 || desc.Height == 0)
        return DXGI_ERROR_INVALID_CALL;
    presenting_queue* queue = nullptr;
    if (device->QueryInterface(__uuidof(presenting_queue), com::as_out(&queue)) != S_OK) return DXGI_ERROR_INVALID_CALL;
    auto* created = new standin_swap_chain(queue, window, desc, fullscreen);
    queue->Release();
    if (!created->create_buffers()) {
        created->Release();
        return DXGI_ERROR_INVALID_CALL;
    }
    trace_swap_chain_call(std::string(call) + "(" + std::to_string(desc.Width) + "x" + std::to_string(desc.Height) +
                          ", " + std::to_string(desc.BufferCount) + " buffers)");
    *swap_chain = created;
    if (status == S_OK && !fullscreen.Windowed && (IsIconic(window) || !IsWindowVisible(window)))
        status = DXGI_STATUS_OCCLUDED;
    return status;
}

HRESULT standin_factory::MakeWindowAssociation(HWND window, UINT flags) {
    if (auto f = platform::take_fault("IDXGIFactory1::MakeWindowAssociation")) return static_cast<HRESULT>(*f);
    if (window && !IsWindow(window)) return DXGI_ERROR_INVALID_CALL;
    trace_swap_chain_call("IDXGIFactory1::MakeWindowAssociation(" + std::to_string(flags) + ")");
    return S_OK;
}

}  // namespace platform::dxgi
