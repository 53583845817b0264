#pragma once
// Objects that depend on content files and want to hear when one changes.
// They register with the asset loader, which holds plain pointers, so a
// listener removes itself from the loader before it ends.
#include <string>

namespace zel::graphics::assets {

// What a change notification hands on for reloading; defined by the
// material and texture loading code.
class asset_loading_context;

class asset_listener {
public:
    virtual ~asset_listener() = default;
    // `path` names the changed content file; `context` may be null where the
    // notification source has none.
    virtual void on_asset_changed(asset_loading_context* context, const std::string& path) = 0;

protected:
    asset_listener() = default;
    asset_listener(const asset_listener&) = default;
    asset_listener& operator=(const asset_listener&) = default;
};

}  // namespace zel::graphics::assets
