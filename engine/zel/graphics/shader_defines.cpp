#include "engine/zel/graphics/shader_defines.hpp"

namespace zel::graphics {

namespace {

std::string define_line(const char* prefix, const std::string& name, const std::string& value) {
    return "#define " + std::string(prefix) + name + " " + value + "\n";
}

std::string define_register(const char* prefix, const std::string& name, char register_class, int index) {
    return define_line(prefix, name, register_class + std::to_string(index));
}

}  // namespace

std::string define_integer(const std::string& name, int value) {
    return define_line("ZEL_", name, std::to_string(value));
}

std::string define_string(const std::string& name, const std::string& text) { return define_line("ZEL_", name, text); }

std::string define_dev_flag(const std::string& name, bool value) {
    return define_line("DEV_", name, value ? "1" : "0");
}

std::string define_cbv_register(const std::string& name, int index) {
    return define_register("ZEL_REGISTER_CBV_", name, 'b', index);
}

std::string define_srv_register(const std::string& name, int index) {
    return define_register("ZEL_REGISTER_SRV_", name, 't', index);
}

std::string define_uav_register(const std::string& name, int index) {
    return define_register("ZEL_REGISTER_UAV_", name, 'u', index);
}

std::string define_sampler_register(const std::string& name, int index) {
    return define_register("ZEL_REGISTER_SAMPLER_", name, 's', index);
}

std::string define_register_space(const std::string& name, int space) {
    return define_line("ZEL_REGISTER_SPACE_", name, "space" + std::to_string(space));
}

std::string cbv_register_name(const std::string& name) { return "ZEL_REGISTER_CBV_" + name; }

std::string tiled_lighting_defines() {
    static const struct {
        const char* name;
        int value;
    } limits[] = {
        {"PER_TILE_CULLING_LIGHT_COUNTERS", 4},
        {"PER_TILE_CULLING_CONSTANTS_ELEMENTS", 4},
        {"MAX_FRUSTUM_LIGHT_COUNT", 255},
        {"MAX_OMNI_LIGHT_COUNT", 255},
        {"MAX_TILE_FRUSTUM_LIGHTS", 200},
        {"MAX_TILE_OMNI_LIGHTS", 200},
        {"MAX_TILE_REFLECTION_CAPTURERS", 256},
        {"OMNI_PER_TILE_ELEMENTS", 358},
        {"FRUSTUM_PER_TILE_ELEMENTS", 404},
        {"REFLECTION_PER_TILE_ELEMENTS", 260},
    };
    std::string out;
    for (const auto& limit : limits) out += define_integer(limit.name, limit.value);
    return out;
}

int divide_round_up(int a, int b) { return (a + b - 1) / b; }

std::uint64_t align_up(std::uint64_t a, std::uint64_t b) { return a + (b - a % b) % b; }

}  // namespace zel::graphics
