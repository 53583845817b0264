#include "engine_d3d11/d3d11/constant_buffer.hpp"

#include <string>

#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/scoped_map.hpp"
#include "engine_d3d11/d3d11/shader_reflection.hpp"

namespace zel::inline d3d11 {

D3D11_BUFFER_DESC constant_buffer_description(std::uint32_t byte_width) {
    return {byte_width, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
}

void update_constants(d3d11::buffer& device_buffer, const constant_list& constants, constant_updater_sources sources,
                      device_context& context) {
    const zel::com_ptr<ID3D11Buffer> native = device_buffer.native();
    const std::uint32_t width = device_buffer.description().ByteWidth;
    scoped_map map(context, native.get(), D3D11_MAP_WRITE_DISCARD);
    constant_writer writer(map, width);
    for (const constant_entry& entry : constants) {
        constant_updater* updater = nullptr;
        for (constant_updater_source* source : sources)
            if ((updater = source->find(entry.name))) break;
        if (!updater) throw d3d11_error("Constant updater for \"" + entry.name.name() + "\" not found.");
        // Content may pair a constant with an updater of another type: the
        // writer keeps each write inside the constant and the buffer.
        writer.set_offset(entry.offset);
        writer.set_limit(entry.offset + entry.size);
        try {
            updater->write(writer);
        } catch (const constant_write_overrun& overrun) {
            throw d3d11_error("Constant \"" + entry.name.name() + "\" write of " + std::to_string(overrun.count) +
                              " bytes at offset " + std::to_string(overrun.offset) +
                              " leaves its range: offset " + std::to_string(entry.offset) + ", size " +
                              std::to_string(entry.size) + ", buffer " + std::to_string(width) + " bytes.");
        }
    }
}

basic_constant_buffer::basic_constant_buffer(std::shared_ptr<d3d11::buffer> device_buffer, constant_list constants)
    : m_buffer(std::move(device_buffer)), m_constants(std::move(constants)) {}

void basic_constant_buffer::update(constant_updater_sources sources, device_context& context) {
    update_constants(*m_buffer, m_constants, sources, context);
}

std::shared_ptr<basic_constant_buffer> make_basic_constant_buffer(const device_resources& resources,
                                                                  const constant_list_builder& constants) {
    auto device_buffer = make_basic_buffer(
        resources, constant_buffer_description(static_cast<std::uint32_t>(constants.byte_width())));
    return std::make_shared<basic_constant_buffer>(std::move(device_buffer), constants.entries());
}

basic_reflected_constant_buffer::basic_reflected_constant_buffer(
    std::shared_ptr<const constant_buffer_reflection> reflection, const device_resources& resources,
    zel::symbol_table& symbols)
    : m_reflection(std::move(reflection)),
      m_buffer(make_basic_buffer(resources, constant_buffer_description(m_reflection->desc().Size))),
      m_constants(constant_list_builder(*m_reflection, symbols).take()) {}

void basic_reflected_constant_buffer::update(constant_updater_sources sources, device_context& context) {
    update_constants(*m_buffer, m_constants, sources, context);
}

}  // namespace zel::d3d11
