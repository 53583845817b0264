#include "engine/zel/globals.hpp"

namespace zel {

void globals::add_named(const char* type_name, void* object) { objects_.emplace(type_name, object); }

void* globals::get_named(const char* type_name) const {
    auto it = objects_.find(type_name);
    return it == objects_.end() ? nullptr : it->second;
}

}  // namespace zel
