// Presenting on a display of another GPU: each frame is drawn on the
// rendering GPU into a ring slot, copied into a texture shared across
// adapters, and copied again by the present device into its back buffer.
#include <string>

#include "engine/player/player_ui/dx/dx_window.hpp"
#include "engine/player/player_ui/dx/shared_handles.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dxgi/dxgi_errors.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace player::ui {

namespace {

#define CHECK_CALL(call)                                                                                  \
    do {                                                                                                  \
        const HRESULT result_ = (call);                                                                   \
        if (FAILED(result_))                                                                              \
            throw zel::graphics::dx::function_error(result_, __FILE__, __LINE__, __PRETTY_FUNCTION__, #call); \
    } while (false)

D3D12_RESOURCE_BARRIER transition(ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                                  D3D12_RESOURCE_STATES after) {
    D3D12_RESOURCE_BARRIER b{};
    b.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    b.Transition = {resource, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, before, after};
    return b;
}

// Copies `source` into `destination`, moving the destination from `state`
// to COPY_DEST and back around the copy.
void record_copy(ID3D12GraphicsCommandList* list, ID3D12Resource* destination, ID3D12Resource* source,
                 D3D12_RESOURCE_STATES state) {
    const D3D12_RESOURCE_BARRIER to_copy = transition(destination, state, D3D12_RESOURCE_STATE_COPY_DEST);
    list->ResourceBarrier(1, &to_copy);
    list->CopyResource(destination, source);
    const D3D12_RESOURCE_BARRIER back = transition(destination, D3D12_RESOURCE_STATE_COPY_DEST, state);
    list->ResourceBarrier(1, &back);
}

void set_name(ID3D12Object* object, const std::string& name) {
    object->SetName(platform::win32::widen(name).c_str());
}

std::unique_ptr<zel::graphics::dx::dx_fence> create_cross_adapter_fence(ID3D12Device* device, const char* call) {
    ID3D12Fence* fence = nullptr;
    const HRESULT hr =
        device->CreateFence(0, static_cast<D3D12_FENCE_FLAGS>(D3D12_FENCE_FLAG_SHARED | D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER),
                            IID_PPV_ARGS(&fence));
    if (FAILED(hr)) throw zel::graphics::dx::function_error(hr, __FILE__, __LINE__, __PRETTY_FUNCTION__, call);
    return std::make_unique<zel::graphics::dx::dx_fence>(fence);
}

}  // namespace

void dx_window::build_display_backend() {
    display_backend_ = std::make_unique<display_backend>();
    auto& b = *display_backend_;
    const HRESULT created = D3D12CreateDevice(display_adapter_->native(), D3D_FEATURE_LEVEL_11_0,
                                              IID_PPV_ARGS(b.device.receive()));
    if (FAILED(created))
        throw zel::dxgi::function_error(created,
                                        "D3D12CreateDevice( m_present_adapter->native().get(), "
                                        "D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(m_display_backend->device.receive()))");
    const D3D12_COMMAND_QUEUE_DESC direct{D3D12_COMMAND_LIST_TYPE_DIRECT, 0, D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
    CHECK_CALL(b.device->CreateCommandQueue(&direct, IID_PPV_ARGS(b.queue.receive())));
    set_name(b.queue.get(), "Copy and present command queue");
}

void dx_window::build_copy_resources() {
    copy_ = std::make_unique<copy_resources>();
    auto& c = *copy_;
    auto& b = *display_backend_;
    ID3D12Device* rendering = device_.native();
    const std::int32_t nodes = device_.afr().node_count;
    const std::int32_t ring = 2 * nodes;
    const DXGI_SWAP_CHAIN_DESC1& size = full_screen_description_->desc;

    const D3D12_COMMAND_QUEUE_DESC copy_queue{D3D12_COMMAND_LIST_TYPE_COPY, 0, D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
    CHECK_CALL(rendering->CreateCommandQueue(&copy_queue, IID_PPV_ARGS(c.copy_queue.receive())));
    CHECK_CALL(rendering->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_COPY, IID_PPV_ARGS(c.copy_allocator.receive())));
    CHECK_CALL(rendering->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_COPY, c.copy_allocator.get(), nullptr,
                                            IID_PPV_ARGS(c.copy_command_list.receive())));
    CHECK_CALL(c.copy_command_list->Close());

    const DXGI_FORMAT render_format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    for (std::int32_t i = 0; i < ring; ++i) {
        const zel::graphics::texture_desc desc(render_format, zel::graphics::texture_desc::render_target,
                                               static_cast<std::int32_t>(size.Width),
                                               static_cast<std::int32_t>(size.Height), 0, 1, 1);
        auto texture = std::make_unique<zel::graphics::texture>(device_, i % nodes, device_.all_nodes_mask(), 1, desc,
                                                                D3D12_RESOURCE_STATE_COMMON);
        const zel::graphics::render_target_view_desc view = zel::graphics::render_target_view_2d(render_format, 0, 0);
        c.framebuffers.push_back(zel::graphics::make_framebuffer(device_, texture->native(), view));
        c.render_textures.push_back(std::move(texture));
    }

    // Shared textures must be row-major to cross adapters, and are seen by
    // every node.
    const D3D12_HEAP_PROPERTIES heap{D3D12_HEAP_TYPE_DEFAULT, D3D12_CPU_PAGE_PROPERTY_UNKNOWN,
                                     D3D12_MEMORY_POOL_UNKNOWN, 1, device_.all_nodes_mask()};
    const D3D12_RESOURCE_DESC shared_desc{D3D12_RESOURCE_DIMENSION_TEXTURE2D, 0, size.Width, size.Height, 1, 1,
                                          DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D12_TEXTURE_LAYOUT_ROW_MAJOR,
                                          D3D12_RESOURCE_FLAG_ALLOW_CROSS_ADAPTER};
    for (std::int32_t i = 0; i < ring; ++i) {
        zel::com_ptr<ID3D12Resource> texture;
        CHECK_CALL(rendering->CreateCommittedResource(
            &heap, static_cast<D3D12_HEAP_FLAGS>(D3D12_HEAP_FLAG_SHARED | D3D12_HEAP_FLAG_SHARED_CROSS_ADAPTER),
            &shared_desc, D3D12_RESOURCE_STATE_COMMON, nullptr, IID_PPV_ARGS(texture.receive())));
        HANDLE exported_tex = get_shared_handle(rendering, texture.get(), "Intermediate copy texture", i);
        b.intermediate_copy_textures.emplace_back();
        const HRESULT opened = b.device->OpenSharedHandle(
            exported_tex, IID_PPV_ARGS(b.intermediate_copy_textures.back().receive()));
        CloseHandle(exported_tex);
        if (FAILED(opened))
            throw zel::graphics::dx::function_error(
                opened, __FILE__, __LINE__, __PRETTY_FUNCTION__,
                "m_display_backend->device->OpenSharedHandle(exported_tex, "
                "IID_PPV_ARGS(m_display_backend->intermediate_copy_textures[m_display_backend->intermediate_copy_"
                "textures.size() - 1] .receive()))");
        c.cross_adapter_textures.push_back(std::move(texture));
    }

    CHECK_CALL(b.device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT,
                                                IID_PPV_ARGS(b.command_allocator.receive())));
    for (std::int32_t i = 0; i < swap_chain_->total_buffer_count(); ++i) {
        b.copy_command_lists.emplace_back();
        const HRESULT created =
            b.device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, b.command_allocator.get(), nullptr,
                                        IID_PPV_ARGS(b.copy_command_lists.back().receive()));
        if (FAILED(created))
            throw zel::graphics::dx::function_error(
                created, __FILE__, __LINE__, __PRETTY_FUNCTION__,
                "m_display_backend->device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, "
                "m_display_backend->command_allocator.get(), nullptr, "
                "IID_PPV_ARGS(m_display_backend->copy_command_lists[m_display_backend->copy_command_lists.size() - "
                "1].receive()))");
        const HRESULT closed = b.copy_command_lists.back()->Close();
        if (FAILED(closed))
            throw zel::graphics::dx::function_error(
                closed, __FILE__, __LINE__, __PRETTY_FUNCTION__,
                "m_display_backend->copy_command_lists[m_display_backend->copy_command_lists.size() - 1]->Close()");
    }

    b.copy_done = create_cross_adapter_fence(
        b.device.get(), "m_display_backend->device->CreateFence(0, D3D12_FENCE_FLAG_SHARED | "
                        "D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER, IID_PPV_ARGS(fence.receive()))");
    b.fence_event = std::make_unique<zel::graphics::dx::dx_fence_event>(false);
    c.present_copy_done =
        share_fence(b.device.get(), b.copy_done->native(), rendering, "Copy done fence (present GPU)");
    c.copy_done = create_cross_adapter_fence(
        rendering, "m_rendering_device.native()->CreateFence(0, D3D12_FENCE_FLAG_SHARED | "
                   "D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER, IID_PPV_ARGS(fence.receive()))");
    b.rendering_copy_done =
        share_fence(rendering, c.copy_done->native(), b.device.get(), "Copy done fence (rendering GPU)");
    ID3D12Fence* render_done = nullptr;
    CHECK_CALL(rendering->CreateFence(0, D3D12_FENCE_FLAG_SHARED, IID_PPV_ARGS(&render_done)));
    c.render_done = std::make_unique<zel::graphics::dx::dx_fence>(render_done);
}

void dx_window::draw_through_copy() {
    auto& queue = device_.main_command_queue();
    auto& c = *copy_;
    auto& b = *display_backend_;
    const std::int32_t n = c.ring_size();
    const std::int32_t r = c.render_index;
    bool frame_ended = false;
    try {
        // Slot r was copied out before it is drawn into again.
        if (c.rendering_copy_counter >= static_cast<std::uint64_t>(n))
            queue.wait(*c.copy_done, c.rendering_copy_counter - static_cast<std::uint64_t>(n), -1);
        if (contents_)
            contents_->draw(*c.render_textures[static_cast<std::size_t>(r)],
                            *c.framebuffers[static_cast<std::size_t>(r)], D3D12_RESOURCE_STATE_COMMON, true);
        pacing_->wait_for_pacing(queue);
        ++c.render_done_counter;
        queue.signal(*c.render_done, c.render_done_counter, -1);
        CHECK_CALL(c.copy_queue->Wait(c.render_done->native(), c.render_done_counter));

        if (b.copy_done->completed_value() + static_cast<std::uint64_t>(n) < b.present_copy_counter) {
            // The present GPU is too far behind: this frame is not shown.
            frame_fence_.signal();
        } else {
            present_copied_frame(r);
        }
        c.render_index = (r + 1) % n;
        pacing_->end_frame(queue);
        frame_ended = true;
        profiler_.update();
    } catch (...) {
        c.render_index = (r + 1) % n;
        if (!frame_ended) pacing_->end_frame(queue);
        throw;
    }
}

void dx_window::present_copied_frame(std::int32_t render_slot) {
    auto& c = *copy_;
    auto& b = *display_backend_;
    const std::size_t slot = static_cast<std::size_t>(c.copy_index);
    ID3D12Resource* render_target =
        static_cast<ID3D12Resource*>(c.render_textures[static_cast<std::size_t>(render_slot)]->native().afr_data(0));

    ID3D12GraphicsCommandList* copy_list = c.copy_command_list.get();
    CHECK_CALL(copy_list->Reset(c.copy_allocator.get(), nullptr));
    record_copy(copy_list, c.cross_adapter_textures[slot].get(), render_target, D3D12_RESOURCE_STATE_COMMON);
    CHECK_CALL(copy_list->Close());
    ID3D12CommandList* copy_lists[] = {copy_list};
    c.copy_queue->ExecuteCommandLists(1, copy_lists);
    ++c.rendering_copy_counter;
    CHECK_CALL(c.copy_queue->Signal(c.copy_done->native(), c.rendering_copy_counter));

    CHECK_CALL(b.queue->Wait(b.rendering_copy_done->native(), c.rendering_copy_counter));
    const std::size_t buffer = static_cast<std::size_t>(swap_chain_->back_buffer_index);
    zel::com_ptr<ID3D12Resource> back_buffer;
    const HRESULT got = swap_chain_->native()->GetBuffer(static_cast<UINT>(buffer), IID_PPV_ARGS(back_buffer.receive()));
    if (FAILED(got)) throw zel::dxgi::function_error(got, "IDXGISwapChain::GetBuffer");
    ID3D12GraphicsCommandList* list = b.copy_command_lists[buffer].get();
    CHECK_CALL(list->Reset(b.command_allocator.get(), nullptr));
    record_copy(list, back_buffer.get(), b.intermediate_copy_textures[slot].get(), D3D12_RESOURCE_STATE_PRESENT);
    const HRESULT closed = list->Close();
    if (FAILED(closed))
        throw zel::graphics::dx::function_error(closed, __FILE__, __LINE__, __PRETTY_FUNCTION__, "list->Close()");
    ID3D12CommandList* present_lists[] = {list};
    b.queue->ExecuteCommandLists(1, present_lists);
    ++b.present_copy_counter;
    CHECK_CALL(b.queue->Signal(b.copy_done->native(), b.present_copy_counter));

    // Contents that want the presented frame get the back buffer, looked up
    // before the present moves to the next one.
    back_buffer_target::target* target = nullptr;
    if (contents_ && contents_->wants_presented_frame()) target = &back_buffers_->buffer(*swap_chain_);
    presenter_->present_drawn([&] {
        const std::uint64_t presented = frame_fence_.signal();
        if (target) {
            frame_fence_.wait(presented, *frame_fence_event_);
            contents_->after_present(*target->texture);
        }
    });
    c.copy_index = (c.copy_index + 1) % c.ring_size();
}

void dx_window::drain_display_backend() {
    if (!display_backend_ || !swap_chain_) return;
    auto& b = *display_backend_;
    ++b.present_copy_counter;
    CHECK_CALL(b.queue->Signal(b.copy_done->native(), b.present_copy_counter));
    if (b.copy_done->completed_value() < b.present_copy_counter) {
        b.copy_done->set_event_on_completion(b.present_copy_counter, *b.fence_event);
        b.fence_event->wait();
    }
}

}  // namespace player::ui
