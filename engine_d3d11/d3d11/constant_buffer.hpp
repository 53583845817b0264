#pragma once
// Constant buffers: a dynamic device buffer and its constants in buffer
// order. An update maps the buffer for discard and lets the updater of
// every constant, found through the given sources, write its value. The
// reflected kind takes its constants from a shader; the basic kind from a
// list built by code.
#include <memory>
#include <span>

#include "engine_d3d11/d3d11/buffer.hpp"
#include "engine_d3d11/d3d11/constant_list_builder.hpp"
#include "engine_d3d11/d3d11/constant_updater.hpp"

namespace zel::inline d3d11 {

class constant_buffer_reflection;
class device_context;

// Searched in order; the first source that knows a name wins.
using constant_updater_sources = std::span<constant_updater_source* const>;

class constant_buffer {
public:
    virtual ~constant_buffer() = default;
    virtual const std::shared_ptr<d3d11::buffer>& buffer() const = 0;
    // Rewrites every constant. Throws d3d11_error "Constant updater for
    // \"<name>\" not found." when no source knows a constant, and
    // d3d11_error naming the constant when its updater writes outside the
    // constant or the buffer; the buffer is unmapped either way.
    virtual void update(constant_updater_sources sources, device_context& context) = 0;
    virtual const constant_list& constants() const = 0;
};

class reflected_constant_buffer : public constant_buffer {
public:
    virtual const std::shared_ptr<const constant_buffer_reflection>& reflection() const = 0;
};

class basic_constant_buffer final : public constant_buffer {
public:
    basic_constant_buffer(std::shared_ptr<d3d11::buffer> device_buffer, constant_list constants);

    const std::shared_ptr<d3d11::buffer>& buffer() const override { return m_buffer; }
    void update(constant_updater_sources sources, device_context& context) override;
    const constant_list& constants() const override { return m_constants; }

private:
    std::shared_ptr<d3d11::buffer> m_buffer;
    constant_list m_constants;
};

class basic_reflected_constant_buffer final : public reflected_constant_buffer {
public:
    // A dynamic buffer of the reflected size; the constants interned in
    // `symbols`.
    basic_reflected_constant_buffer(std::shared_ptr<const constant_buffer_reflection> reflection,
                                    const device_resources& resources, zel::symbol_table& symbols);

    const std::shared_ptr<d3d11::buffer>& buffer() const override { return m_buffer; }
    void update(constant_updater_sources sources, device_context& context) override;
    const constant_list& constants() const override { return m_constants; }
    const std::shared_ptr<const constant_buffer_reflection>& reflection() const override { return m_reflection; }

private:
    std::shared_ptr<const constant_buffer_reflection> m_reflection;
    std::shared_ptr<d3d11::buffer> m_buffer;
    constant_list m_constants;
};

// The dynamic constant buffer description for `byte_width` bytes.
D3D11_BUFFER_DESC constant_buffer_description(std::uint32_t byte_width);
// A basic constant buffer for a list placed by the constant-list builder:
// its device buffer ends at the last constant, rounded up to 16 bytes.
std::shared_ptr<basic_constant_buffer> make_basic_constant_buffer(const device_resources& resources,
                                                                  const constant_list_builder& constants);

// The update both kinds share.
void update_constants(d3d11::buffer& device_buffer, const constant_list& constants,
                      constant_updater_sources sources, device_context& context);

}  // namespace zel::d3d11
