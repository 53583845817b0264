#include "engine/zel/graphics/assets/asset_registry.hpp"

#include <map>
#include <utility>

namespace zel::graphics::assets {

struct asset_registry::body {
    std::map<std::string, std::shared_ptr<asset_collection_base>> collections;
    boost::filesystem::path content_root;
};

asset_registry::asset_registry(boost::filesystem::path content_root) : body_(std::make_unique<body>()) {
    body_->content_root = std::move(content_root);
}

asset_registry::~asset_registry() = default;

const boost::filesystem::path& asset_registry::content_root() const { return body_->content_root; }

asset_collection_base* asset_registry::find_collection(const std::string& type_name) const {
    const auto it = body_->collections.find(type_name);
    return it == body_->collections.end() ? nullptr : it->second.get();
}

void asset_registry::add_collection(const std::string& type_name, std::shared_ptr<asset_collection_base> collection) {
    body_->collections[type_name] = std::move(collection);
}

}  // namespace zel::graphics::assets
