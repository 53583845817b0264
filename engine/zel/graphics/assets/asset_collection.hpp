#pragma once
// One collection per asset type: asset names to weak references, so the
// collection never keeps an asset alive. Two requests for a name share one
// object while somebody holds it; after the last holder lets go, the next
// request creates it anew.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <boost/filesystem/path.hpp>

#include "engine/zel/exceptions/context.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/graphics/assets/asset_path.hpp"
#include "engine/zel/graphics/assets/asset_type_name.hpp"
#include "engine/zel/logging/log_registry.hpp"

namespace zel::graphics::assets {

class asset_collection_base {
public:
    virtual ~asset_collection_base();

protected:
    asset_collection_base() = default;
    // The live asset of the name, or empty. Names compare byte for byte.
    std::shared_ptr<void> find_entry(const std::string& name) const;
    void set_entry(const std::string& name, const std::shared_ptr<void>& asset);

private:
    std::map<std::string, std::weak_ptr<void>> entries_;
};

// Lowers the log indentation when a creation ends, however it ends.
class creation_log_scope {
public:
    // Writes "Creating <type>: <name>" untagged and raises the indentation;
    // a null log does neither.
    creation_log_scope(logging::log_registry* log, const char* type_name, const std::string& name);
    ~creation_log_scope();
    creation_log_scope(const creation_log_scope&) = delete;
    creation_log_scope& operator=(const creation_log_scope&) = delete;

private:
    logging::log_registry* log_;
};

// Adds the requested name and "Creating asset \"<type>\"" to an error
// leaving an asset's construction.
void add_creation_contexts(exceptions::contextual_exception& error, const char* type_name, const std::string& name);

template <class T>
class asset_collection : public asset_collection_base {
public:
    std::shared_ptr<T> find(const std::string& name) const { return std::static_pointer_cast<T>(find_entry(name)); }

    void add(const std::string& name, const std::shared_ptr<T>& asset) { set_entry(name, asset); }

    // Constructs T from its asset path and the creation arguments and enters
    // it under the requested name. A failed construction leaves no entry.
    template <class... Args>
    std::shared_ptr<T> create(const std::string& name, const boost::filesystem::path& content_root,
                              logging::log_registry* log, Args&&... args) {
        const char* type_name = asset_type_name<T>::value;
        const creation_log_scope scope(log, type_name, name);
        try {
            auto asset = std::make_shared<T>(asset_path(content_root, name), std::forward<Args>(args)...);
            add(name, asset);
            return asset;
        } catch (exceptions::contextual_exception& error) {
            add_creation_contexts(error, type_name, name);
            throw;
        }
    }
};

}  // namespace zel::graphics::assets
