#pragma once
// Writes chosen frames of a run to BMP files: each capture at once, or,
// with a ring of GPU textures, the first N captures held on the GPU and all
// written when capture N + 1 arrives, so no file is written while the
// measured frames play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace zel::inline d3d11 {
class basic_texture_2d;
class device_context;
class device_resources;
class texture_2d;
}  // namespace zel::inline d3d11

namespace content {

class frame_output_writer {
public:
    // Makes `ring_size` screen-sized textures (R8G8B8A8 UNORM sRGB, dynamic,
    // shader resource, CPU write). Creation failures are the device layer's.
    frame_output_writer(const zel::device_resources& resources, zel::device_context& context, std::uint32_t width,
                        std::uint32_t height, std::string file_name, std::size_t ring_size, bool single_file);
    ~frame_output_writer();

    // `index` counts captures from 1. Saving failures are the device
    // layer's.
    void capture(const zel::texture_2d& frame, std::uint64_t index);

    // Where a capture with this index is written: the file name itself for
    // a single file, else stem + index + extension beside it.
    boost::filesystem::path path_of(std::uint64_t index) const;
    std::size_t ring_size() const { return ring_.size(); }

private:
    void save(const zel::texture_2d& texture, std::uint64_t index) const;

    zel::device_context& context_;
    std::string file_name_;
    std::vector<std::shared_ptr<zel::basic_texture_2d>> ring_;
    bool single_file_;
};

}  // namespace content
