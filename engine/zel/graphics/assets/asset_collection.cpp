#include "engine/zel/graphics/assets/asset_collection.hpp"

namespace zel::graphics::assets {

asset_collection_base::~asset_collection_base() = default;

std::shared_ptr<void> asset_collection_base::find_entry(const std::string& name) const {
    const auto it = entries_.find(name);
    return it == entries_.end() ? std::shared_ptr<void>() : it->second.lock();
}

void asset_collection_base::set_entry(const std::string& name, const std::shared_ptr<void>& asset) {
    entries_[name] = asset;
}

creation_log_scope::creation_log_scope(logging::log_registry* log, const char* type_name, const std::string& name)
    : log_(log) {
    if (!log_) return;
    log_->log_string(std::string("Creating ") + type_name + ": " + name);
    log_->indent();
}

creation_log_scope::~creation_log_scope() {
    if (!log_) return;
    try {
        log_->outdent();
    } catch (...) {
        // A failing log must not replace the error that ends the creation.
    }
}

void add_creation_contexts(exceptions::contextual_exception& error, const char* type_name, const std::string& name) {
    error.add_context(new exceptions::file_path_context(name));
    error.add_context(new exceptions::string_context(std::string("Creating asset \"") + type_name + "\""));
}

}  // namespace zel::graphics::assets
