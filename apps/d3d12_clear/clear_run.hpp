#pragma once
// Clears the back buffers of a headless window for a number of frames on
// one or more GPU nodes and presents them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace d3d12_clear {

struct clear_options {
    std::int32_t frames = 10;
    std::int32_t nodes = 1;
    std::uint32_t width = 320;
    std::uint32_t height = 180;
    std::array<float, 4> colour{0.25f, 0.5f, 0.75f, 1.0f};
    // Where to save the last presented image as a binary PPM; empty: not
    // saved.
    std::filesystem::path image_path;
};

struct clear_result {
    std::int32_t nodes = 0;  // nodes the device uses
    std::uint64_t presented = 0;
    std::uint64_t skipped = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> last_image;  // RGBA rows, top first
};

// One clear-and-present run, frame by frame: the device, the headless
// window, its swap chain and one render-target view per back buffer, made on
// the first adapter of the machine description. Throws the engine's errors
// on failure.
class clear_session {
public:
    explicit clear_session(const clear_options& options);
    ~clear_session();
    clear_session(const clear_session&) = delete;
    clear_session& operator=(const clear_session&) = delete;

    // Clears the next back buffer and presents it; with `capture`, the
    // presented image is kept for finish().
    void frame(bool capture);
    // Waits until every node has finished its frames and reports the run,
    // with the last captured image.
    clear_result finish();

private:
    struct parts;
    std::unique_ptr<parts> parts_;
};

// Runs options.frames frames, capturing only the last one's image, and
// saves it when an image path is given.
clear_result run_clear(const clear_options& options);

// Writes RGBA pixels as a binary PPM (the alpha channel is dropped); false
// when the file cannot be written.
bool write_ppm(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
               const std::vector<std::uint8_t>& rgba);

}  // namespace d3d12_clear
