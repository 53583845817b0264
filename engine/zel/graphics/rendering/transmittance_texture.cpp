#include "engine/zel/graphics/rendering/transmittance_texture.hpp"

#include <iterator>
#include <limits>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics::rendering {
namespace {

// The truncated wish. NaN asks for nothing in particular (the smallest key
// above 0); wishes beyond the int range ask for more than any key.
std::int32_t truncated_edge(float edge_length) {
    if (!(edge_length == edge_length)) return 0;
    if (edge_length >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (edge_length <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(edge_length);
}

}  // namespace

std::int32_t transmittance_texture::edge_length() const {
    ZEL_GRAPHICS_CHECK(!layers.empty());
    return layers.front().head[1];
}

struct transmittance_texture_collection::releaser {
    transmittance_texture_collection* pool;
    void operator()(transmittance_texture* texture) const { pool->give_back(texture); }
};

transmittance_texture_collection::transmittance_texture_collection(bool enabled) : enabled_(enabled) {}

transmittance_texture_collection::~transmittance_texture_collection() = default;

void transmittance_texture_collection::add(std::unique_ptr<transmittance_texture> texture) {
    ZEL_GRAPHICS_CHECK(texture && !texture->layers.empty());
    const std::int32_t key = texture->edge_length();
    light_mutex::scoped_lock lock(lock_);
    m_textures.emplace(key, std::move(texture));
}

std::shared_ptr<transmittance_texture> transmittance_texture_collection::get(float edge_length) {
    if (!enabled_) return {};
    light_mutex::scoped_lock lock(lock_);
    auto entry = m_textures.upper_bound(truncated_edge(edge_length));
    if (entry == m_textures.end() && !m_textures.empty()) entry = std::prev(m_textures.end());
    // The check throws with the lock released by the scope.
    ZEL_GRAPHICS_CHECK(entry != m_textures.end());
    transmittance_texture* texture = entry->second.release();
    m_textures.erase(entry);
    return std::shared_ptr<transmittance_texture>(texture, releaser{this});
}

void transmittance_texture_collection::give_back(transmittance_texture* texture) {
    std::unique_ptr<transmittance_texture> owned(texture);
    const std::int32_t key = texture->edge_length();
    light_mutex::scoped_lock lock(lock_);
    m_textures.emplace(key, std::move(owned));
}

std::size_t transmittance_texture_collection::free_count() {
    light_mutex::scoped_lock lock(lock_);
    return m_textures.size();
}

}  // namespace zel::graphics::rendering
