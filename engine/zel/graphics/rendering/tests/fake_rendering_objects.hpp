#pragma once
// Small stand-ins for the objects the rendering object factory makes
// (transformers, transformation shaders, tessellations, particle buffers),
// recording what they were made from.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/rendering_object_factory.hpp"

namespace zel::graphics::rendering::testing {

class named_transformer : public transformer {
public:
    explicit named_transformer(std::string name) : name_(std::move(name)) { fragment_.code = "// " + name_; }
    const std::string& name() const override { return name_; }
    const shader_fragment& fragment() const override { return fragment_; }

private:
    std::string name_;
    shader_fragment fragment_;
};

class named_pass_entry : public tessellation_pass_entry {
public:
    explicit named_pass_entry(std::string name) : name_(std::move(name)) {}
    const std::string& name() const override { return name_; }

private:
    std::string name_;
};

// Per type, a regular entry "r<type>" and a displaced one "d<type>".
class fake_tessellation : public tessellation {
public:
    fake_tessellation() {
        for (std::size_t i = 0; i < regular_.size(); ++i) {
            regular_[i] = std::make_unique<named_pass_entry>("r" + std::to_string(i));
            displaced_[i] = std::make_unique<named_pass_entry>("d" + std::to_string(i));
        }
    }
    const tessellation_pass_entry* regular_entry(rendering_shader_type type) const override {
        return regular_.at(static_cast<std::size_t>(type)).get();
    }
    const tessellation_pass_entry* displaced_entry(rendering_shader_type type) const override {
        return displaced_.at(static_cast<std::size_t>(type)).get();
    }

private:
    std::array<std::unique_ptr<named_pass_entry>, rendering_shader_type_count> regular_;
    std::array<std::unique_ptr<named_pass_entry>, rendering_shader_type_count> displaced_;
};

struct recorded_shader : transformation_shader {
    explicit recorded_shader(const transformation_shader_arguments& a) : arguments(a) {}
    transformation_shader_arguments arguments;
};

struct fake_particle_buffers : particle_simulation_buffer_set {
    explicit fake_particle_buffers(graphics::device& d) : device(&d) {}
    buffer& particle_data_buffer() override { throw graphics_error("not made by the fake"); }
    buffer& particle_alive_indices_buffer() override { throw graphics_error("not made by the fake"); }
    buffer& particle_dead_indices_buffer() override { throw graphics_error("not made by the fake"); }
    task_data_source<command_list>& particle_uav_to_indirect_argument_state_source() override {
        throw graphics_error("not made by the fake");
    }
    graphics::device* device;
};

class fake_rendering_object_factory : public rendering_object_factory {
public:
    std::shared_ptr<transformer> make_static_transformer(symbol_table& symbols, const feature_level& services) override {
        transformer_symbols = &symbols;
        transformer_services = &services;
        return std::make_shared<named_transformer>("static");
    }
    std::shared_ptr<transformer> make_skinning_transformer(symbol_table&, const feature_level&) override {
        return std::make_shared<named_transformer>("skinned");
    }
    std::unique_ptr<transformation_shader> make_transformation_shader(
        const transformation_shader_arguments& arguments) override {
        if (fail_next_shader) {
            fail_next_shader = false;
            throw graphics_error("the shader did not compile");
        }
        auto shader = std::make_unique<recorded_shader>(arguments);
        made.push_back(shader.get());
        return shader;
    }
    std::shared_ptr<tessellation> make_tessellation(const tessellation_input* input, const item_material_settings& material,
                                                    const tessellation_settings& settings) override {
        tessellation_inputs.push_back(input);
        tessellation_materials.push_back(material);
        tessellation_displacements.push_back(settings.mode != no_tessellation);
        return std::make_shared<fake_tessellation>();
    }
    std::unique_ptr<particle_simulation_buffer_set> make_particle_simulation_buffer_set(graphics::device& device) override {
        ++particle_sets;
        return std::make_unique<fake_particle_buffers>(device);
    }

    bool fail_next_shader = false;
    std::vector<const recorded_shader*> made;
    symbol_table* transformer_symbols = nullptr;
    const feature_level* transformer_services = nullptr;
    std::vector<const tessellation_input*> tessellation_inputs;
    std::vector<item_material_settings> tessellation_materials;
    std::vector<bool> tessellation_displacements;
    int particle_sets = 0;
};

// The arguments a cached shader was made from.
inline const transformation_shader_arguments& arguments_of(const std::shared_ptr<transformation_shader>& shader) {
    return dynamic_cast<const recorded_shader&>(*shader).arguments;
}

}  // namespace zel::graphics::rendering::testing
