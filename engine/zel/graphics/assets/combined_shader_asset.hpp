#pragma once
// Several shader source assets joined into one text, in the order they were
// added, with the owner told when any of them changes so it can rebuild its
// pipelines. The text is loaded at the first source() call and again after
// a change.
#include <functional>
#include <string>
#include <vector>

#include "engine/zel/graphics/assets/asset_listener.hpp"

namespace zel::graphics::assets {

class asset_loader;

class combined_shader_asset : public asset_listener {
public:
    // `hlsl` chooses the sources' language as get_shader_asset does. The
    // loader must outlive the asset.
    combined_shader_asset(asset_loader& loader, bool hlsl);
    // Ends the registration, so no change reaches an owner that is gone.
    ~combined_shader_asset() override;
    combined_shader_asset(const combined_shader_asset&) = delete;
    combined_shader_asset& operator=(const combined_shader_asset&) = delete;

    // Lists the asset of a shader file: its name with the extension (a dot
    // in the last path element) replaced by ".zelasset", as the loader keys
    // it.
    void add_source(const std::string& path);
    // Stores the callback and registers with the loader's listeners (once).
    void set_change_callback(std::function<void()> callback);

    // The listed assets' texts joined in list order. A lookup that fails
    // passes its error on and keeps nothing of the texts read before it, so
    // the next call starts over.
    const std::string& source();

    // A change of a listed asset empties the text and calls the callback;
    // other changes do nothing.
    void on_asset_changed(asset_loading_context* context, const std::string& path) override;

    const std::vector<std::string>& sources() const { return sources_; }

private:
    std::function<void()> on_change_;
    bool hlsl_;
    asset_loader& loader_;
    std::vector<std::string> sources_;
    std::string text_;
    bool registered_ = false;
};

}  // namespace zel::graphics::assets
