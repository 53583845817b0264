#pragma once
// The per-type asset collections and the content root the names resolve
// against. The root is fixed when the loader is made.
#include <memory>
#include <string>

#include <boost/filesystem/path.hpp>

#include "engine/zel/graphics/assets/asset_collection.hpp"

namespace zel::graphics::assets {

class asset_registry {
public:
    explicit asset_registry(boost::filesystem::path content_root);
    ~asset_registry();
    asset_registry(const asset_registry&) = delete;
    asset_registry& operator=(const asset_registry&) = delete;

    const boost::filesystem::path& content_root() const;

    // The collection registered under the type name, or null.
    asset_collection_base* find_collection(const std::string& type_name) const;
    // Registers a collection; an existing one of that name is replaced.
    void add_collection(const std::string& type_name, std::shared_ptr<asset_collection_base> collection);

    template <class T>
    asset_collection<T>* find_collection() const {
        return static_cast<asset_collection<T>*>(find_collection(asset_type_name<T>::value));
    }

    // The collection of T, made and registered empty when absent.
    template <class T>
    asset_collection<T>& collection() {
        if (asset_collection<T>* existing = find_collection<T>()) return *existing;
        auto made = std::make_shared<asset_collection<T>>();
        add_collection(asset_type_name<T>::value, made);
        return *made;
    }

private:
    struct body;
    std::unique_ptr<body> body_;
};

}  // namespace zel::graphics::assets
