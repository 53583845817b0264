#pragma once
// A texture requested by the name of its description file: a config-node
// block "texture" naming either converted files per GPU format or, during
// content development, the unconverted source image. The first format the
// device knows wins; per-test mip reduction applies to DDS files; a
// description may ask for a large cube map whose faces repeat the image
// without using more memory than the image.
#include <memory>
#include <string>

#include <boost/filesystem/path.hpp>

#include "engine/zel/graphics/assets/texture_2d_asset_loader.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics::assets {

class texture_2d_asset {
public:
    // From a description: the absolute, slash-separated path the asset
    // loader resolved, the content root as text, the asset parameters (with
    // their "test_id" child) and the device, which must be given.
    texture_2d_asset(const std::string& asset_path, const std::string& content_root,
                     std::shared_ptr<parameter_node> parameters, graphics::device* device);
    // An image file as it is: the file's format, every mip level, no tiling.
    texture_2d_asset(const std::string& image_path, graphics::device& device);

    const std::shared_ptr<parameter_node>& parameters() const { return parameters_; }
    const std::shared_ptr<graphics::texture>& texture() const { return texture_; }

private:
    std::shared_ptr<parameter_node> parameters_;
    std::shared_ptr<graphics::texture> texture_;
};

// The body of the description constructor. Errors: the config-node
// reader's, its missing-key and malformed-value errors, graphics_error "No
// supported texture format for <path>", parameter_not_found for a
// parameters node without "test_id", the tiled cube's refusals and the
// resource factory's load errors.
std::shared_ptr<graphics::texture> load_texture(const std::string& asset_path, const std::string& content_root,
                                                const std::shared_ptr<parameter_node>& parameters,
                                                graphics::device& device);

// An image file named in a description: the description's folder, taken
// relative to the normalised absolute content root and joined to it, then
// the value. For descriptions inside the root this is the description's
// folder joined with the value.
boost::filesystem::path texture_file_path(const boost::filesystem::path& description,
                                          const boost::filesystem::path& content_root, const std::wstring& value);

}  // namespace zel::graphics::assets
