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

using namespace zel::graphics;

namespace {

dx::dx_device_creation_parameters device_parameters(const zel::dxgi::factory& factory, const clear_options& options) {
    if (factory.adapters().empty()) throw zel::exceptions::any_error("No DXGI adapter found.");
    dx::dx_device_creation_parameters parameters;
    parameters.adapter = factory.adapters().front().get();
    parameters.max_gpu_count = options.nodes;
    parameters.max_frames_in_flight = 2;
    return parameters;
}

}  // namespace

// Declared in the order of construction; the destructor gives back the views
// and buffer references before the members go in reverse order.
struct clear_session::parts {
    explicit parts(const clear_options& o)
        : options(o),
          device(globals, device_parameters(factory, o)),
          nodes(device.afr().node_count),
          window(o.width, o.height) {
        zel::dxgi::swap_chain_description description;
        description.desc.Width = options.width;
        description.desc.Height = options.height;
        description.desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        description.desc.SampleDesc = {1, 0};
        description.desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        description.desc.BufferCount = 2;
        description.desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
        description.desc.Flags =
            DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH | DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT;
        description.fullscreen.Windowed = TRUE;
        dx::dx_command_queue& queue = device.main_dx_command_queue();
        swap_chain = factory.create_swap_chain_for_hwnd(window.handle, queue.native(0), description);
        factory.make_window_association(window.handle);
        swap_chain->set_maximum_frame_latency(2);
        std::array<IUnknown*, afr_state::max_node_count> node_queues{};
        for (std::int32_t n = 0; n < nodes; ++n) node_queues[n] = queue.native(n);
        swap_chain->resize_buffers(nodes, node_queues.data());

        // One render-target view per back buffer; a buffer lives on the node
        // that presents it.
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

        list = device.create_command_list(command_list_type::direct, true, nullptr, "clear");
        list->close();
        platform::dxgi::reset_presents();
        platform::dxgi::set_present_capture(false);
        presenter = std::make_unique<player::ui::frame_presenter>(device, *swap_chain, 0);
    }

    ~parts() {
        platform::dxgi::set_present_capture(false);
        for (auto& f : framebuffers) device.destroy_framebuffer(std::move(f));
        // GetBuffer gave one reference per buffer, whatever the slots repeat.
        for (auto& b : buffers) static_cast<ID3D12Resource*>(b.afr_data(0))->Release();
        presenter.reset();
        list.reset();
        swap_chain.reset();
    }

    clear_options options;
    zel::dxgi::factory factory;
    zel::globals globals;
    dx::dx_device device;
    std::int32_t nodes;
    headless_window window;
    std::shared_ptr<zel::dxgi::swap_chain> swap_chain;
    std::vector<native_resource> buffers;
    std::vector<std::unique_ptr<native_framebuffer>> framebuffers;
    std::unique_ptr<command_list> list;
    std::unique_ptr<player::ui::frame_presenter> presenter;
};

clear_session::clear_session(const clear_options& options) : parts_(std::make_unique<parts>(options)) {}

clear_session::~clear_session() = default;

void clear_session::frame(bool capture) {
    parts& p = *parts_;
    platform::dxgi::set_present_capture(capture);
    p.presenter->present([&](std::int32_t back_buffer) {
        p.list->reset(nullptr, -1);
        resource_barrier to_target{0, p.buffers[back_buffer], {}, 0xFFFFFFFF, D3D12_RESOURCE_STATE_COMMON,
                                   D3D12_RESOURCE_STATE_RENDER_TARGET};
        p.list->resource_barriers(1, &to_target);
        p.list->clear_render_target(framebuffer_holder{p.framebuffers[back_buffer].get()}, 0, p.options.colour.data());
        resource_barrier to_present{0, p.buffers[back_buffer], {}, 0xFFFFFFFF, D3D12_RESOURCE_STATE_RENDER_TARGET,
                                    D3D12_RESOURCE_STATE_COMMON};
        p.list->resource_barriers(1, &to_present);
        p.list->close();
        command_list* lists[] = {p.list.get()};
        p.device.main_command_queue().execute(1, lists);
    });
}

clear_result clear_session::finish() {
    parts& p = *parts_;
    // Every node finishes its frames (and so its captures) before the image
    // is read or the buffers go away.
    {
        afr_fence_set done(p.device);
        auto event = p.device.create_fence_event(true);
        for (std::int32_t n = 0; n < p.nodes; ++n) {
            done.wait(done.signal(), *event);
            p.device.end_present();
        }
    }
    platform::dxgi::set_present_capture(false);

    clear_result result;
    result.nodes = p.nodes;
    result.presented = p.presenter->presented();
    result.skipped = p.presenter->skipped();
    platform::dxgi::present_record record = platform::dxgi::presents();
    result.width = record.last_width;
    result.height = record.last_height;
    result.last_image = std::move(record.last_image);
    return result;
}

clear_result run_clear(const clear_options& options) {
    clear_result result;
    {
        clear_session session(options);
        for (std::int32_t frame = 0; frame < options.frames; ++frame) session.frame(frame + 1 == options.frames);
        result = session.finish();
    }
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
