#include "engine_d3d11/content/frame_output_writer.hpp"

#include "engine_d3d11/d3d11/basic_texture.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/d3d11/texture_utility.hpp"

namespace content {

frame_output_writer::frame_output_writer(const zel::device_resources& resources, zel::device_context& context,
                                         std::uint32_t width, std::uint32_t height, std::string file_name,
                                         std::size_t ring_size, bool single_file)
    : context_(context), file_name_(std::move(file_name)), single_file_(single_file) {
    const D3D11_TEXTURE2D_DESC description{width,
                                           height,
                                           1,
                                           1,
                                           DXGI_FORMAT_R8G8B8A8_UNORM_SRGB,
                                           {1, 0},
                                           D3D11_USAGE_DYNAMIC,
                                           D3D11_BIND_SHADER_RESOURCE,
                                           D3D11_CPU_ACCESS_WRITE,
                                           0};
    ring_.reserve(ring_size);
    for (std::size_t i = 0; i < ring_size; ++i)
        ring_.push_back(zel::make_basic_texture_2d(resources, description, nullptr));
}

frame_output_writer::~frame_output_writer() = default;

boost::filesystem::path frame_output_writer::path_of(std::uint64_t index) const {
    const boost::filesystem::path name(file_name_);
    if (single_file_) return name;
    // The extension starts at the last "." of the last element; without one
    // the whole element is the stem.
    const std::string element = name.filename().string();
    const auto dot = element.rfind('.');
    const std::string stem = dot == std::string::npos ? element : element.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : element.substr(dot);
    return name.parent_path() / (stem + std::to_string(index) + extension);
}

void frame_output_writer::save(const zel::texture_2d& texture, std::uint64_t index) const {
    zel::save_texture_to_file(context_, texture, path_of(index), zel::image_file_format_bmp);
}

void frame_output_writer::capture(const zel::texture_2d& frame, std::uint64_t index) {
    const std::size_t n = ring_.size();
    const std::uint64_t k = n == 0 ? 0 : index - 1;
    if (k == n) {
        for (std::size_t i = 0; i < n; ++i) save(*ring_[i], i + 1);
        save(frame, index);
    } else {
        ring_[(index - 1) % n]->copy_from(frame, context_);
    }
}

}  // namespace content
