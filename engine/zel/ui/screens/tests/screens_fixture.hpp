#pragma once
// A device on the stand-in with the drawing tools, an asset loader over a
// temporary content folder that holds the loading-screen and HUD images
// (written here as DDS files), and fakes of the window and message pump.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/dds_file_writer.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/framebuffer_desc.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/texture_desc.hpp"
#include "engine/zel/graphics/tools/tests/tool_fixture.hpp"
#include "engine/zel/graphics/tools/text_tool.hpp"
#include "engine/zel/graphics/tools/texture_rectangle_tool.hpp"
#include "engine/zel/ui/invalidatable.hpp"
#include "engine/zel/ui/loading_screen_config.hpp"
#include "engine/zel/ui/message_pump.hpp"

namespace zel::ui::testing {

// Writes an RGBA image of one colour as a DDS file, making the folders.
inline void write_image(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height,
                        std::uint8_t value = 200) {
    std::filesystem::create_directories(file.parent_path());
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, value);
    graphics::dx::texture_metadata metadata;
    metadata.width = width;
    metadata.height = height;
    metadata.format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    graphics::dx::texture_image image{width, height, width * 4ull, height, pixels.data()};
    const auto bytes = graphics::dx::dds_file_bytes(metadata, {image});
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Glyph metrics for the digits, the blank and the letters of "On"/"Off".
inline void write_font_metrics(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto word = [&](auto value) { out.write(reinterpret_cast<const char*>(&value), 4); };
    const std::string codes = " .0123456789Ofn";
    word(std::int32_t{0});
    word(16.0f);
    word(4.0f);
    word(static_cast<std::int32_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        word(static_cast<std::int32_t>(codes[i]));
        const float left = static_cast<float>(i) / 16.0f;
        for (float v : {left, 0.0f, left + 1.0f / 16.0f, 1.0f, 10.0f, 0.0f, 1.0f}) word(v);
    }
}

inline loading_screen_config test_loading_config() {
    loading_screen_config c;
    c.image_path = "images/loading/background.dds";
    c.badge_path = "images/loading/badge.dds";
    c.loading_bar_path = "images/loading/bar.dds";
    c.background_color = 0x204060;
    c.progress_bar_tick_count = 100;
    c.fade_in = {0x000000, 1.0f, 1.0f, 0.5f};
    c.fade_out = {0x000000, 0.5f, 0.5f, 0.0f};
    return c;
}

class screens_device {
public:
    screens_device()
        : root_(std::filesystem::temp_directory_path() /
                ("zel_ui_screens_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++))) {
        write_image(root_ / "images/loading/background.dds", 64, 36);
        write_image(root_ / "images/loading/badge.dds", 32, 8);
        write_image(root_ / "images/loading/bar.dds", 16, 2);
        write_image(root_ / "images/hud/hud_dlss.dds", 512, 64);
        write_image(root_ / "images/hud/font_lato_20.dds", 256, 16);
        write_font_metrics(root_ / "images/hud/font_lato_20.dat");
        loader = std::make_unique<graphics::assets::asset_loader>(d.symbols, root_.string(), nullptr);
        d.services.add(loader.get());
        target = std::make_unique<graphics::texture>(
            *d.device, 1, graphics::texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, graphics::texture_desc::render_target, 64, 36, 0, 1, 1),
            D3D12_RESOURCE_STATE_PRESENT, graphics::resource_clear_value{}, -1, 0);
        graphics::framebuffer_desc fb(1);
        fb.add_render_target(*target);
        framebuffer = fb.create(*d.device);
    }
    ~screens_device() {
        framebuffer.reset();
        target.reset();
        loader.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const std::filesystem::path& root() const { return root_; }

    graphics::tools::testing::tool_device d;
    graphics::tools::texture_rectangle_tool rectangles{*d.device, d.symbols, d.options};
    std::unique_ptr<graphics::assets::asset_loader> loader;
    std::unique_ptr<graphics::texture> target;
    std::unique_ptr<graphics::framebuffer> framebuffer;

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path root_;
};

class counting_window : public invalidatable {
public:
    void invalidate() override {
        ++invalidations;
        if (on_invalidate) on_invalidate();
    }
    int invalidations = 0;
    std::function<void()> on_invalidate;
};

// Each pump runs the next scripted action (an event for the contents),
// then nothing.
class scripted_pump : public message_pump {
public:
    std::optional<std::int32_t> pump(message_pump_listener& listener) override {
        ++pumps;
        if (next < script.size()) script[next++]();
        listener.on_idle();
        return std::nullopt;
    }
    void request_stop() override {}

    int pumps = 0;
    std::vector<std::function<void()>> script;
    std::size_t next = 0;
};

}  // namespace zel::ui::testing
