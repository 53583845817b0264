#pragma once
// A triangle hit group of a ray-tracing pipeline: its export name and the
// shaders it imports (an empty import means none).
#include <string>

#include "platform/win32/win32.hpp"

namespace zel::graphics::dx {

class raytracing_hit_group {
public:
    // Note the order: the imports first, the group's own name last.
    raytracing_hit_group(const std::string& any_hit, const std::string& closest_hit, const std::string& name)
        : name(platform::win32::widen(name)),
          any_hit(platform::win32::widen(any_hit)),
          closest_hit(platform::win32::widen(closest_hit)) {}

    std::wstring name;
    std::wstring any_hit;
    std::wstring closest_hit;
};

}  // namespace zel::graphics::dx
