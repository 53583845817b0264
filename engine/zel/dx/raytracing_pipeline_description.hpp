#pragma once
// Collects the parts of a ray-tracing pipeline from a pass (shader
// libraries, hit groups, shader configurations, root signatures, recursion
// depth), checks that they fit together and has the device create the state
// object. Built on the stack for one creation.
#include <list>
#include <memory>

#include "engine/zel/dx/raytracing_export_index.hpp"
#include "engine/zel/dx/raytracing_hit_group.hpp"
#include "engine/zel/dx/raytracing_local_root_signature.hpp"
#include "engine/zel/dx/raytracing_pipeline_config.hpp"
#include "engine/zel/dx/raytracing_pipeline_state_object.hpp"
#include "engine/zel/dx/raytracing_shader_config.hpp"
#include "engine/zel/dx/raytracing_shader_set.hpp"
#include "engine/zel/dx/root_signature_reference.hpp"

namespace zel::graphics::dx {

class dx_device;

class raytracing_pipeline_description {
public:
    explicit raytracing_pipeline_description(dx_device& device) : m_device(device) {}
    raytracing_pipeline_description(const raytracing_pipeline_description&) = delete;
    raytracing_pipeline_description& operator=(const raytracing_pipeline_description&) = delete;

    // The set must outlive the description.
    void set_shader_library(const raytracing_shader_set& set);
    void set_max_recursion_depth(const raytracing_pipeline_config& config);
    void set_global_root_signature(const root_signature_reference& signature);
    void add_hit_group(const raytracing_hit_group& group) { m_hit_groups.push_back(group); }
    void add_shader_config(const raytracing_shader_config& config) { m_shader_configs.push_back(config); }
    void add_local_root_signature(const raytracing_local_root_signature& signature) {
        m_local_root_signatures.push_back(signature);
    }

    // The description is valid when, tested in this order: the shader set
    // has a miss library; a recursion depth and a global root signature are
    // set; no name occurs twice among the library exports and hit groups;
    // every hit-group import, shader-configuration export and local
    // root-signature export is known to the export index.
    bool valid() const;
    // Throws std::logic_error "validation of ray tracing pipeline state
    // object failed" for an invalid description and creates nothing;
    // otherwise the device creates the state object (function_error when
    // that fails).
    std::unique_ptr<raytracing_pipeline_state_object> create();

    const raytracing_shader_set* shader_set() const { return m_shader_set; }
    const raytracing_pipeline_config* recursion_depth() const { return m_recursion_depth.get(); }
    const root_signature_reference* global_root_signature() const { return m_global_root_signature.get(); }
    const std::list<raytracing_hit_group>& hit_groups() const { return m_hit_groups; }
    const std::list<raytracing_shader_config>& shader_configs() const { return m_shader_configs; }
    const std::list<raytracing_local_root_signature>& local_root_signatures() const {
        return m_local_root_signatures;
    }
    const raytracing_export_index* export_index() const { return m_export_index.get(); }

private:
    dx_device& m_device;
    const raytracing_shader_set* m_shader_set = nullptr;
    std::unique_ptr<raytracing_pipeline_config> m_recursion_depth;
    std::unique_ptr<root_signature_reference> m_global_root_signature;
    std::list<raytracing_hit_group> m_hit_groups;
    std::list<raytracing_shader_config> m_shader_configs;
    std::list<raytracing_local_root_signature> m_local_root_signatures;
    std::unique_ptr<raytracing_export_index> m_export_index;
};

}  // namespace zel::graphics::dx
