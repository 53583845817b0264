#include "apps/d3d12_clear/clear_run.hpp"

#include <fstream>
#include <memory>

#include "engine/player/player_ui/dx/frame_presenter.hpp"
#include "apps/d3d12_clear/headless_window.hpp"
#include "engine/zel/dx/dx_command_queue.hpp"
#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dxgi/dxgi_errors.hpp"
#include "engine/zel/dxgi/factory.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/afr_fence_set.hpp"

namespace d3d12_clear {
clear_result run_clear(const clear_options& options) {
    using namespace zel::graphics;
    zel::dxgi::factory factory;
    if (factory.adapters().empty()) throw zel::exceptions::any_error("No DXGI adapter found.");

    zel::globals globals;
    dx::dx_device_creation_parameters parameters;
    parameters.adapter = factory.adapters().front().get();
    parameters.max_gpu_count = options.nodes;
    parameters.max_frames_in_flight = 2;
    dx::dx_device device(globals, parameters);
    const std::int32_t nodes = device.afr().node_count;

    headless_window window(options.width, options.height);
    zel::dxgi::swap_chain_description description;
    description.desc.Width = options.width;
    description.desc.Height = options.height;
    description.desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    description.desc.SampleDesc = {1, 0};
    description.desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    description.desc.BufferCount = 2;
    description.desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    description.desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH | DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT;
    description.fullscreen.Windowed = TRUE;
    dx::dx_command_queue& queue = device.main_dx_command_queue();
    auto swap_chain = factory.create_swap_chain_for_hwnd(window.handle, queue.native(0), description);
    factory.make_window_association(window.handle);
    swap_chain->set_maximum_frame_latency(2);
    std::array<IUnknown*, afr_state::max_node_count> node_queues{};
    for (std::int32_t n = 0; n < nodes; ++n) node_queues[n] = queue.native(n);
    swap_chain->resize_buffers(nodes, node_queues.data());

    // One render-target view per back buffer; a buffer lives on the node
    // that presents it.
    std::vector<native_resource> buffers;
    std::vector<std::unique_ptr<native_framebuffer>> framebuffers;
    for (std::int32_t i = 0; i < swap_chain->total_buffer_count(); ++i) {
        ID3D12Resource* buffer = nullptr;
        const HRESULT result = swap_chain->native()->GetBuffer(static_cast<UINT>(i), IID_PPV_ARGS(&buffer));
        if (result != S_OK) throw zel::dxgi::function_error(result, "IDXGISwapChain::GetBuffer");
        native_resource set(&device.afr());
        for (std::int32_t n = 0; n < nodes; ++n) set.push_back(buffer);
        buffers.push_back(set);
        render_target_view_desc view;
        view.format = DXGI_FORMAT_R8G8B8A8_UNORM;
        framebuffers.push_back(device.create_framebuffer(1, &set, &view, nullptr, nullptr));
    }

    auto list = device.create_command_list(command_list_type::direct, true, nullptr, "clear");
    list->close();
    platform::dxgi::reset_presents();
    platform::dxgi::set_present_capture(true);
    player::ui::frame_presenter presenter(device, *swap_chain, 0);
    for (std::int32_t frame = 0; frame < options.frames; ++frame) {
        presenter.present([&](std::int32_t back_buffer) {
            list->reset(nullptr, -1);
            resource_barrier to_target{0, buffers[back_buffer], {}, 0xFFFFFFFF, D3D12_RESOURCE_STATE_COMMON,
                                       D3D12_RESOURCE_STATE_RENDER_TARGET};
            list->resource_barriers(1, &to_target);
            list->clear_render_target(framebuffer_holder{framebuffers[back_buffer].get()}, 0, options.colour.data());
            resource_barrier to_present{0, buffers[back_buffer], {}, 0xFFFFFFFF, D3D12_RESOURCE_STATE_RENDER_TARGET,
                                        D3D12_RESOURCE_STATE_COMMON};
            list->resource_barriers(1, &to_present);
            list->close();
            command_list* lists[] = {list.get()};
            device.main_command_queue().execute(1, lists);
        });
    }

    // Every node finishes its frames before the buffers go away.
    {
        afr_fence_set done(device);
        auto event = device.create_fence_event(true);
        for (std::int32_t n = 0; n < nodes; ++n) {
            done.wait(done.signal(), *event);
            device.end_present();
        }
    }
    platform::dxgi::set_present_capture(false);

    clear_result result;
    result.nodes = nodes;
    result.presented = presenter.presented();
    result.skipped = presenter.skipped();
    const platform::dxgi::present_record record = platform::dxgi::presents();
    result.width = record.last_width;
    result.height = record.last_height;
    result.last_image = record.last_image;

    for (auto& f : framebuffers) device.destroy_framebuffer(std::move(f));
    // GetBuffer gave one reference per buffer, whatever the slots repeat.
    for (auto& b : buffers) static_cast<ID3D12Resource*>(b.afr_data(0))->Release();
    list.reset();
    swap_chain.reset();

    if (!options.image_path.empty() && !write_ppm(options.image_path, result.width, result.height, result.last_image))
        throw zel::exceptions::any_error("The image could not be written: " + options.image_path.string());
    return result;
}

bool write_ppm(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
               const std::vector<std::uint8_t>& rgba) {
    if (rgba.size() < std::size_t{width} * height * 4) return false;
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out << "P6\n" << width << " " << height << "\n255\n";
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
        out.write(reinterpret_cast<const char*>(&rgba[i * 4]), 3);
    return static_cast<bool>(out);
}

}  // namespace d3d12_clear
