#pragma once
// A pool of intermediate textures keyed by their full description: a
// released texture waits to be handed out again for an equal description
// instead of a new native texture being made. Contents of a reused texture
// are discarded.
#include <map>
#include <memory>

#include "engine/zel/light_mutex.hpp"
#include "engine_d3d11/d3d11/basic_texture.hpp"
#include "engine_d3d11/d3d11/synchronizable.hpp"

namespace zel::inline d3d11 {

struct texture_description_less {
    bool operator()(const D3D11_TEXTURE2D_DESC& a, const D3D11_TEXTURE2D_DESC& b) const;
    bool operator()(const D3D11_TEXTURE3D_DESC& a, const D3D11_TEXTURE3D_DESC& b) const;
};

namespace detail {

// The free textures. Shared with the managed textures so that one that
// outlives its manager finds the pool gone and is simply destroyed.
struct texture_pool {
    zel::light_mutex lock;
    std::multimap<D3D11_TEXTURE2D_DESC, std::shared_ptr<basic_texture_2d>, texture_description_less> textures_2d;
    std::multimap<D3D11_TEXTURE3D_DESC, std::shared_ptr<basic_texture_3d>, texture_description_less> textures_3d;

    void release(std::shared_ptr<basic_texture_2d> texture);
    void release_3d(std::shared_ptr<basic_texture_3d> texture);
};

}  // namespace detail

class texture_manager : public synchronizable {
public:
    explicit texture_manager(const device_resources& resources);
    texture_manager(const texture_manager&) = delete;
    texture_manager& operator=(const texture_manager&) = delete;
    ~texture_manager() override;

    // Must run where the immediate context may be used: a pooled texture's
    // old contents are discarded there.
    std::shared_ptr<texture_2d> acquire(const D3D11_TEXTURE2D_DESC& description);
    // A new texture of one subresource with that data; the pool is not searched.
    std::shared_ptr<texture_2d> acquire_with_data(const D3D11_TEXTURE2D_DESC& description,
                                                  const D3D11_SUBRESOURCE_DATA& data);
    std::shared_ptr<texture_3d> acquire_3d(const D3D11_TEXTURE3D_DESC& description);

    // Immutable textures are not pooled.
    void release(std::shared_ptr<basic_texture_2d> texture) { m_pool->release(std::move(texture)); }
    void release_3d(std::shared_ptr<basic_texture_3d> texture) { m_pool->release_3d(std::move(texture)); }

    void synchronize() override {}

    std::size_t free_2d() const;
    std::size_t free_3d() const;

private:
    const device_resources& m_resources;
    std::shared_ptr<detail::texture_pool> m_pool;
};

class managed_texture_2d final : public texture_2d {
public:
    managed_texture_2d(const d3d11::device& owner, std::weak_ptr<detail::texture_pool> pool,
                       std::shared_ptr<basic_texture_2d> inner);
    ~managed_texture_2d() override;

    resource_view_manager* views() const override { return m_inner->views(); }
    zel::com_ptr<ID3D11Texture2D> native() const override { return m_inner->native(); }
    const D3D11_TEXTURE2D_DESC& description() const override { return m_inner->description(); }

private:
    std::weak_ptr<detail::texture_pool> m_pool;
    std::shared_ptr<basic_texture_2d> m_inner;
};

class managed_texture_3d final : public texture_3d {
public:
    managed_texture_3d(const d3d11::device& owner, std::weak_ptr<detail::texture_pool> pool,
                       std::shared_ptr<basic_texture_3d> inner);
    ~managed_texture_3d() override;

    resource_view_manager* views() const override { return m_inner->views(); }
    zel::com_ptr<ID3D11Texture3D> native() const override { return m_inner->native(); }
    const D3D11_TEXTURE3D_DESC& description() const override { return m_inner->description(); }

private:
    std::weak_ptr<detail::texture_pool> m_pool;
    std::shared_ptr<basic_texture_3d> m_inner;
};

}  // namespace zel::d3d11
