#pragma once
// What builders fetch textures through: requests texture assets from the
// asset loader with the content root, this fetcher's parameters node and the
// device, and keeps every texture it handed out alive for its own lifetime
// (a texture requested twice is listed twice).
//
// The fetcher is written over its texture type, so the texture asset class
// is named in one place only: the alias at the end.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/parameter_node.hpp"

namespace zel::graphics::assets {

template <class Texture>
class basic_texture_2d_asset_loader {
public:
    // Takes the asset loader and the device from the globals; the asset
    // loader must be registered there.
    basic_texture_2d_asset_loader(std::shared_ptr<parameter_node> parameters, const zel::globals& services)
        : parameters_(std::move(parameters)),
          loader_(services.get<asset_loader>()),
          device_(services.get<graphics::device>()) {
        if (!loader_) throw std::logic_error("Textures are fetched through an asset loader, and none is registered");
    }

    // The texture asset of the name, created from the asset path, the
    // content root as text, the parameters node and the device (null when
    // none is registered).
    std::shared_ptr<Texture> texture(const std::string& name) {
        std::shared_ptr<Texture> asset =
            loader_->template load<Texture>(name, loader_->content_root().string(), parameters_, device_);
        textures_.push_back(asset);
        return asset;
    }

    // The content root joined with the relative path, not normalised.
    boost::filesystem::path full_path(const boost::filesystem::path& relative) const {
        return loader_->content_root() / relative;
    }

    const std::shared_ptr<parameter_node>& parameters() const { return parameters_; }
    const std::vector<std::shared_ptr<Texture>>& textures() const { return textures_; }

private:
    std::shared_ptr<parameter_node> parameters_;
    asset_loader* loader_;
    graphics::device* device_;
    std::vector<std::shared_ptr<Texture>> textures_;
};

class texture_2d_asset;
using texture_2d_asset_loader = basic_texture_2d_asset_loader<texture_2d_asset>;

}  // namespace zel::graphics::assets
