#include "engine/zel/graphics/assets/asset_loader.hpp"

#include <algorithm>

namespace zel::graphics::assets {

struct asset_loader::body {
    std::shared_ptr<asset_registry> registry;
    std::shared_ptr<asset_options> options;
    logging::log_registry* log = nullptr;
    std::vector<asset_listener*> listeners;
};

asset_loader::asset_loader(symbol_table& symbols, const boost::filesystem::path& content_root)
    : asset_loader(symbols, content_root, &logging::log_registry::instance()) {}

asset_loader::asset_loader(symbol_table& symbols, const boost::filesystem::path& content_root,
                           logging::log_registry* log)
    : body_(std::make_unique<body>()) {
    body_->registry = std::make_shared<asset_registry>(content_root);
    body_->options = std::make_shared<asset_options>(symbols);
    body_->log = log;
}

asset_loader::~asset_loader() = default;

asset_registry& asset_loader::registry() const { return *body_->registry; }

asset_options& asset_loader::options() const { return *body_->options; }

logging::log_registry* asset_loader::log() const { return body_->log; }

const boost::filesystem::path& asset_loader::content_root() const { return body_->registry->content_root(); }

void asset_loader::add_listener(asset_listener* listener) { body_->listeners.push_back(listener); }

void asset_loader::remove_listener(asset_listener* listener) {
    auto& list = body_->listeners;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

const std::vector<asset_listener*>& asset_loader::listeners() const { return body_->listeners; }

}  // namespace zel::graphics::assets
