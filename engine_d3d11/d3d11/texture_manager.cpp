#include "engine_d3d11/d3d11/texture_manager.hpp"

#include <tuple>

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/dxgi/formats.hpp"

namespace zel::inline d3d11 {
namespace {

auto fields(const D3D11_TEXTURE2D_DESC& d) {
    return std::make_tuple(d.Width, d.Height, d.MipLevels, d.ArraySize, static_cast<std::int32_t>(d.Format),
                           d.SampleDesc.Count, d.SampleDesc.Quality, static_cast<std::int32_t>(d.Usage), d.BindFlags,
                           d.CPUAccessFlags, d.MiscFlags);
}
auto fields(const D3D11_TEXTURE3D_DESC& d) {
    return std::make_tuple(d.Width, d.Height, d.Depth, d.MipLevels, static_cast<std::int32_t>(d.Format),
                           static_cast<std::int32_t>(d.Usage), d.BindFlags, d.CPUAccessFlags, d.MiscFlags);
}

// The first waiting texture of `description`, taken out of the pool.
template <class Pool>
typename Pool::mapped_type take(Pool& pool, const typename Pool::key_type& description) {
    const auto found = pool.find(description);
    if (found == pool.end()) return {};
    // find may land on any equal entry; the oldest is the first of the range.
    const auto first = pool.lower_bound(description);
    auto texture = std::move(first->second);
    pool.erase(first);
    return texture;
}

// The old contents of a texture handed out again are undefined: discarded
// on 11.1, cleared to zero for render and unordered-access targets on
// multi-GPU systems, left alone otherwise.
template <class Texture>
void discard_contents(const device_resources& resources, Texture& texture) {
    device_context& context = *resources.device().immediate_context();
    const UINT bind = texture.description().BindFlags;
    if (bind & D3D11_BIND_RENDER_TARGET) {
        context.discard_render_target_view(texture.views()->get_render_target_view(nullptr)->native());
    } else if (bind & D3D11_BIND_UNORDERED_ACCESS) {
        context.discard_unordered_access_view(texture.views()->get_unordered_access_view(nullptr)->native());
    } else if (context.native1()) {
        context.native1()->DiscardResource(texture.native().get());
    }
}

}  // namespace

bool texture_description_less::operator()(const D3D11_TEXTURE2D_DESC& a, const D3D11_TEXTURE2D_DESC& b) const {
    return fields(a) < fields(b);
}
bool texture_description_less::operator()(const D3D11_TEXTURE3D_DESC& a, const D3D11_TEXTURE3D_DESC& b) const {
    return fields(a) < fields(b);
}

namespace detail {

void texture_pool::release(std::shared_ptr<basic_texture_2d> texture) {
    if (texture->description().Usage == D3D11_USAGE_IMMUTABLE) return;
    zel::light_mutex::scoped_lock guard(lock);
    // Inserted after equal keys, so the texture released first goes out first.
    textures_2d.emplace(texture->description(), std::move(texture));
}

void texture_pool::release_3d(std::shared_ptr<basic_texture_3d> texture) {
    if (texture->description().Usage == D3D11_USAGE_IMMUTABLE) return;
    zel::light_mutex::scoped_lock guard(lock);
    textures_3d.emplace(texture->description(), std::move(texture));
}

}  // namespace detail

texture_manager::texture_manager(const device_resources& resources)
    : m_resources(resources), m_pool(std::make_shared<detail::texture_pool>()) {}

texture_manager::~texture_manager() = default;

std::shared_ptr<texture_2d> texture_manager::acquire(const D3D11_TEXTURE2D_DESC& description) {
    zel::light_mutex::scoped_lock guard(m_pool->lock);
    std::shared_ptr<basic_texture_2d> texture = take(m_pool->textures_2d, description);
    if (texture)
        discard_contents(m_resources, *texture);
    else
        texture = make_basic_texture_2d(m_resources, description, nullptr);
    return std::make_shared<managed_texture_2d>(m_resources.device(), m_pool, std::move(texture));
}

std::shared_ptr<texture_2d> texture_manager::acquire_with_data(const D3D11_TEXTURE2D_DESC& description,
                                                               const D3D11_SUBRESOURCE_DATA& data) {
    zel::light_mutex::scoped_lock guard(m_pool->lock);
    image pixels;
    pixels.pixels = static_cast<unsigned char*>(const_cast<void*>(data.pSysMem));
    pixels.width = description.Width;
    pixels.height = description.Height;
    pixels.depth = 1;
    pixels.bytes_per_element = static_cast<std::uint64_t>(zel::dxgi::bytes_per_pixel(description.Format));
    pixels.row_pitch = data.SysMemPitch;
    pixels.slice_pitch = data.SysMemSlicePitch;
    auto texture = make_basic_texture_2d(m_resources, description, &pixels);
    return std::make_shared<managed_texture_2d>(m_resources.device(), m_pool, std::move(texture));
}

std::shared_ptr<texture_3d> texture_manager::acquire_3d(const D3D11_TEXTURE3D_DESC& description) {
    zel::light_mutex::scoped_lock guard(m_pool->lock);
    std::shared_ptr<basic_texture_3d> texture = take(m_pool->textures_3d, description);
    if (texture)
        discard_contents(m_resources, *texture);
    else
        texture = std::make_shared<basic_texture_3d>(m_resources, description, nullptr);
    return std::make_shared<managed_texture_3d>(m_resources.device(), m_pool, std::move(texture));
}

std::size_t texture_manager::free_2d() const {
    zel::light_mutex::scoped_lock guard(m_pool->lock);
    return m_pool->textures_2d.size();
}
std::size_t texture_manager::free_3d() const {
    zel::light_mutex::scoped_lock guard(m_pool->lock);
    return m_pool->textures_3d.size();
}

managed_texture_2d::managed_texture_2d(const d3d11::device& owner, std::weak_ptr<detail::texture_pool> pool,
                                       std::shared_ptr<basic_texture_2d> inner)
    : texture_2d(owner.children()), m_pool(std::move(pool)), m_inner(std::move(inner)) {}

managed_texture_2d::~managed_texture_2d() {
    // Once the manager is gone the texture is destroyed instead of pooled.
    if (const auto pool = m_pool.lock()) pool->release(std::move(m_inner));
}

managed_texture_3d::managed_texture_3d(const d3d11::device& owner, std::weak_ptr<detail::texture_pool> pool,
                                       std::shared_ptr<basic_texture_3d> inner)
    : texture_3d(owner.children()), m_pool(std::move(pool)), m_inner(std::move(inner)) {}

managed_texture_3d::~managed_texture_3d() {
    if (const auto pool = m_pool.lock()) pool->release_3d(std::move(m_inner));
}

}  // namespace zel::d3d11
