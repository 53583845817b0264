#include "engine/zel/graphics/assets/asset_change_queue.hpp"

#include <algorithm>

#include "engine/zel/graphics/assets/asset_loader.hpp"

namespace zel::graphics::assets {

void asset_change_queue::report(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
}

std::size_t asset_change_queue::apply(asset_loader& loader, asset_loading_context* context) {
    std::size_t applied = 0;
    for (;;) {
        std::string path;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (paths_.empty()) return applied;
            path = paths_.front();
        }
        // By index into the live list: a listener may end another one (a
        // scene released by a reload), which then is no longer there.
        const std::vector<asset_listener*>& listeners = loader.listeners();
        for (std::size_t i = 0; i < listeners.size(); ++i) listeners[i]->on_asset_changed(context, path);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            paths_.erase(paths_.begin());
        }
        ++applied;
    }
}

std::size_t asset_change_queue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_.size();
}

}  // namespace zel::graphics::assets
