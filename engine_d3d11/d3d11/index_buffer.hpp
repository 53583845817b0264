#pragma once
// Index buffers as the input assembler reads them: the buffer, the index
// format, the byte offset of the first index and the primitive topology. A
// non-indexed draw binds one without a buffer, so that the topology is
// still set.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine_d3d11/d3d11/buffer.hpp"

namespace zel::inline d3d11 {

class index_buffer {
public:
    virtual ~index_buffer() = default;
    // Empty when there is no buffer.
    virtual zel::com_ptr<ID3D11Buffer> native_buffer() const = 0;
    virtual DXGI_FORMAT format() const = 0;
    virtual std::uint32_t offset() const = 0;
    virtual D3D11_PRIMITIVE_TOPOLOGY topology() const = 0;
    virtual std::uint64_t count() const = 0;
};

class basic_index_buffer final : public index_buffer {
public:
    // Only a topology: no buffer, 16-bit indices, offset 0, count 0.
    explicit basic_index_buffer(D3D11_PRIMITIVE_TOPOLOGY topology);
    basic_index_buffer(std::shared_ptr<d3d11::buffer> indices, DXGI_FORMAT format, std::uint32_t offset,
                       D3D11_PRIMITIVE_TOPOLOGY topology);

    zel::com_ptr<ID3D11Buffer> native_buffer() const override;
    DXGI_FORMAT format() const override { return m_format; }
    std::uint32_t offset() const override { return m_offset; }
    D3D11_PRIMITIVE_TOPOLOGY topology() const override { return m_topology; }
    // The byte width over 2 for 16-bit indices, else over 4; the offset is
    // not subtracted.
    std::uint64_t count() const override;
    const std::shared_ptr<d3d11::buffer>& buffer() const { return m_buffer; }

private:
    std::shared_ptr<d3d11::buffer> m_buffer;
    DXGI_FORMAT m_format;
    std::uint32_t m_offset;
    D3D11_PRIMITIVE_TOPOLOGY m_topology;
};

// An immutable index buffer holding the indices.
std::shared_ptr<basic_buffer> make_index_buffer_16(const device_resources& resources,
                                                   const std::vector<std::uint16_t>& indices);
std::shared_ptr<basic_index_buffer> make_basic_index_buffer(std::shared_ptr<buffer> indices,
                                                            D3D11_PRIMITIVE_TOPOLOGY topology);
std::shared_ptr<basic_index_buffer> make_triangle_list_index_buffer(const device_resources& resources,
                                                                    const std::vector<std::uint16_t>& indices);

}  // namespace zel::d3d11
