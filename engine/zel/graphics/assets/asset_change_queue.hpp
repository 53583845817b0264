#pragma once
// Changed content files may be reported from any thread (a file watcher, a
// converter), but listeners replace textures that frames read: the changes
// are collected here and handed to the listeners on the main thread,
// between frames, by apply.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace zel::graphics::assets {

class asset_loader;
class asset_loading_context;

class asset_change_queue {
public:
    // Any thread. A path already waiting is not queued twice.
    void report(const std::string& path);

    // The main thread, while no frame is recorded: tells every listener in
    // the loader's list about each waiting path, in report order, and
    // returns how many paths were applied. Listeners that end in the
    // meantime have left the list and are not called; a listener that
    // throws leaves the remaining paths waiting.
    std::size_t apply(asset_loader& loader, asset_loading_context* context);

    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
};

}  // namespace zel::graphics::assets
