#pragma once
// The asset service: every content file read after start-up is requested by
// name here. The loader resolves the name against the content root, creates
// the asset once, keeps a weak reference per type and hands out shared ones.
// It also carries the asset options and the list of asset listeners. Assets
// are requested from one thread (the main thread, during set-up); nothing
// here is locked.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "engine/zel/graphics/assets/asset_listener.hpp"
#include "engine/zel/graphics/assets/asset_options.hpp"
#include "engine/zel/graphics/assets/asset_registry.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::assets {

class asset_loader {
public:
    // Creation messages go to the process log.
    asset_loader(symbol_table& symbols, const boost::filesystem::path& content_root);
    // A null log writes no creation messages and changes no indentation.
    asset_loader(symbol_table& symbols, const boost::filesystem::path& content_root, logging::log_registry* log);
    ~asset_loader();
    asset_loader(const asset_loader&) = delete;
    asset_loader& operator=(const asset_loader&) = delete;

    asset_registry& registry() const;
    asset_options& options() const;
    logging::log_registry* log() const;
    const boost::filesystem::path& content_root() const;

    // The loader itself never calls its listeners; a notification source
    // walks this list. Listeners remove themselves before they end.
    void add_listener(asset_listener* listener);
    // Removes every entry of the listener; an unknown one changes nothing.
    void remove_listener(asset_listener* listener);
    const std::vector<asset_listener*>& listeners() const;

    // Get-or-create: the live asset of the name, else a new one constructed
    // from its asset path and `args`. Names are case-sensitive keys. An
    // engine error leaving the construction carries the name and the
    // creation text, and leaves no entry.
    template <class T, class... Args>
    std::shared_ptr<T> load(const std::string& name, Args&&... args) {
        if (asset_collection<T>* existing = registry().template find_collection<T>())
            if (std::shared_ptr<T> live = existing->find(name)) return live;
        return registry().template collection<T>().create(name, content_root(), log(), std::forward<Args>(args)...);
    }

private:
    struct body;
    std::unique_ptr<body> body_;
};

}  // namespace zel::graphics::assets
