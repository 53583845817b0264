#pragma once
// The exports a ray-tracing pipeline description knows: those of its shader
// set's libraries (ray generation, miss, closest hit, in that order, which
// is also the order of their subobjects) and the names of its hit groups.
#include <string>
#include <vector>

#include "engine/zel/dx/raytracing_shader_set.hpp"

namespace zel::graphics::dx {

class raytracing_pipeline_description;

class raytracing_export_index {
public:
    raytracing_export_index(const raytracing_pipeline_description& description, const raytracing_shader_set& set);

    // False when a name occurs twice among the libraries' exports and the
    // hit-group names; hit-group imports take no part.
    bool names_unique() const;
    // Whether `name` equals (case-sensitively) a library export or a hit
    // group's name.
    bool contains(const std::wstring& name) const;

    const std::vector<const raytracing_library*>& libraries() const { return m_libraries; }

private:
    const raytracing_pipeline_description* m_description;
    std::vector<const raytracing_library*> m_libraries;
};

}  // namespace zel::graphics::dx
