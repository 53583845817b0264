#pragma once
// The shaders one pass uses and the constant buffers they read. Stages
// that declare the same constant buffer layout (name, size, variable
// names) share one buffer object within the program. Immutable once made.
#include <array>
#include <map>
#include <memory>

#include <boost/container/static_vector.hpp>

#include "engine_d3d11/d3d11/constant_buffer.hpp"
#include "engine_d3d11/d3d11/shader_set.hpp"
#include "engine_d3d11/d3d11/shader_type.hpp"

namespace zel::inline d3d11 {

class resource_factory;

// The strict weak order of constant buffer layouts: name symbol, byte
// size, variable count, then each variable's name symbol.
struct constant_buffer_layout_less {
    bool operator()(const constant_buffer_reflection& a, const constant_buffer_reflection& b) const;
    bool operator()(const std::shared_ptr<const constant_buffer_reflection>& a,
                    const std::shared_ptr<const constant_buffer_reflection>& b) const {
        return (*this)(*a, *b);
    }
};

inline namespace rendering {

class shading_program {
public:
    static constexpr std::size_t constant_buffer_capacity = 5;
    using constant_buffer_list =
        boost::container::static_vector<std::shared_ptr<reflected_constant_buffer>, constant_buffer_capacity>;

    // A stage shader declaring more than five constant buffers throws
    // d3d11_error; buffer creation errors pass through.
    shading_program(const shader_set& shaders, const resource_factory& factory);

    const shader_set& shaders() const { return m_shaders; }
    // The stage's buffers in the order of its shader's reflection; empty
    // for a stage without a shader.
    const constant_buffer_list& constant_buffers(shader_type stage) const {
        return m_constant_buffers[static_cast<std::size_t>(stage)];
    }
    // Distinct buffer objects of the program.
    std::size_t distinct_constant_buffers() const { return m_by_layout.size(); }

private:
    shader_set m_shaders;
    // Indexed by shader_type.
    std::array<constant_buffer_list, 6> m_constant_buffers;
    std::map<std::shared_ptr<const constant_buffer_reflection>, std::shared_ptr<reflected_constant_buffer>,
             constant_buffer_layout_less>
        m_by_layout;
};

}  // namespace rendering

}  // namespace zel::d3d11
