#include "engine/zel/scenestore/geometry.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/implicit_geometry.hpp"
#include "engine/zel/scenestore/mesh.hpp"
#include "engine/zel/type_name.hpp"

namespace zel::scenestore {

std::shared_ptr<geometry> make_geometry(std::uint32_t type_id) {
    switch (type_id) {
        case iff_chunk_id("IPCT"):
            return std::make_shared<implicit_geometry>();
        case iff_chunk_id("MESH"):
            return std::make_shared<mesh>();
        default:
            throw exceptions::any_error("Unsupported geometry type \"" + iff_chunk_id_text(type_id) + "\"");
    }
}

std::uint32_t geometry_type_id(const geometry& object) {
    if (dynamic_cast<const mesh*>(&object)) return iff_chunk_id("MESH");
    if (dynamic_cast<const implicit_geometry*>(&object)) return iff_chunk_id("IPCT");
    throw exceptions::any_error("No type id defined for " + type_name(typeid(object)) + ", in geometry");
}

}  // namespace zel::scenestore
