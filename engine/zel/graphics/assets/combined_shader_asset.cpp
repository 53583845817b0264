#include "engine/zel/graphics/assets/combined_shader_asset.hpp"

#include <utility>

#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/asset_path.hpp"
#include "engine/zel/graphics/assets/preprocessed_shader_asset.hpp"
#include "engine/zel/graphics/assets/shader_asset.hpp"
#include "engine/zel/graphics/assets/string_asset.hpp"

namespace zel::graphics::assets {

combined_shader_asset::combined_shader_asset(asset_loader& loader, bool hlsl) : hlsl_(hlsl), loader_(loader) {}

combined_shader_asset::~combined_shader_asset() {
    if (registered_) loader_.remove_listener(this);
}

void combined_shader_asset::add_source(const std::string& path) { sources_.push_back(shader_asset_name(path)); }

void combined_shader_asset::set_change_callback(std::function<void()> callback) {
    on_change_ = std::move(callback);
    if (registered_) return;
    loader_.add_listener(this);
    registered_ = true;
}

const std::string& combined_shader_asset::source() {
    if (!text_.empty()) return text_;
    std::string text;
    for (const std::string& path : sources_) text += get_shader_asset(path.c_str(), loader_, hlsl_)->text();
    text_ = std::move(text);
    return text_;
}

void combined_shader_asset::on_asset_changed(asset_loading_context*, const std::string& path) {
    for (const std::string& listed : sources_) {
        if (!same_asset_path(listed, path)) continue;
        text_.clear();
        if (on_change_) on_change_();
        return;
    }
}

}  // namespace zel::graphics::assets
