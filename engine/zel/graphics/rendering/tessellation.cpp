#include "engine/zel/graphics/rendering/tessellation.hpp"

#include <cmath>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/rendering/view.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

namespace {

constexpr float default_target_pixels_per_edge = 8.0f;
constexpr float default_backface_angle_bound = 113.0f;
constexpr float default_coverage_threshold = 100.0f;
constexpr float degrees_to_radians = 0.017453292f;

parameter<float> or_constant(const parameter<float>& given, float fallback) {
    return given.source() ? parameter<float>(given) : parameter<float>(fallback);
}

float value_of(const parameter<float>& p, float fallback) { return p.source() ? p.source()->value() : fallback; }

// Packed by the Direct3D rules: 16-byte rows, no member straddling a row.
std::unique_ptr<constant_buffer_reflection> tessellation_layout(symbol_table& symbols, device& device) {
    constant_buffer_reflection_builder builder = device.create_constant_buffer_reflection_builder(symbols);
    builder.set_name("TESSELLATION");
    builder.add_constant("TessellationEdgesPerScreenHeight");
    builder.add_constant("TessellationTargetEdgeLength");
    builder.add_constant("DisplacementScale");
    builder.add_constant("DisplacementBias");
    builder.add_constant("DisplacementMapStepThreshold");
    builder.add_constant("TessellationDistancePoint", 3);
    builder.add_constant("BackFaceBoundConstant");
    builder.add_matrix("CameraWorldToViewTransform", 4, 4);
    builder.add_constant("CameraViewToViewClipM11AndViewDistanceToWScaleBias", 3);
    return builder.build();
}

sampler_desc with_mip_bias(sampler_desc desc, const parameter<float>& mip_bias) {
    desc.mip_lod_bias = value_of(mip_bias, 0.0f);
    return desc;
}

}  // namespace

namespace detail {

displacement_mip_bias_observer::displacement_mip_bias_observer(sampler_table_cache& cache,
                                                               const parameter<float>& mip_bias,
                                                               const sampler_desc& desc,
                                                               std::shared_ptr<sampler_table> table)
    : cache_(&cache), mip_bias_(mip_bias), desc_(desc), table_(std::move(table)) {
    observation_.observe(this, &mip_bias_.changed_observable());
}

void displacement_mip_bias_observer::notify(const parameter_changed&) {
    // The cache hands back the table it made for an equal description.
    table_ = cache_->get(with_mip_bias(desc_, mip_bias_));
}

}  // namespace detail

tessellation::tessellation()
    : displacement_scale_(parameter<float>(1.0f)),
      displacement_bias_(parameter<float>(0.0f)),
      displacement_map_step_threshold_(parameter<float>(0.0f)),
      hull_displacement_mip_level_(parameter<float>(0.0f)),
      target_pixels_per_edge_(default_target_pixels_per_edge),
      backface_angle_bound_(default_backface_angle_bound),
      coverage_threshold_(default_coverage_threshold),
      target_edge_length_(parameter<float>(default_target_pixels_per_edge)) {}

tessellation::tessellation(std::unique_ptr<tessellation_shader_set> shaders, const tessellation_settings& settings)
    : tessellation() {
    shaders_ = std::move(shaders);
    settings_ = settings;
}

tessellation::tessellation(symbol_table& symbols, device& device, sampler_table_cache& samplers,
                           std::unique_ptr<tessellation_shader_set> shaders, const tessellation_settings& settings,
                           const parameter<std::shared_ptr<texture>>& displacement_texture,
                           float tessellation_factor_scale, const tessellation_parameters& p,
                           const sampler_desc& sampler)
    : constants_(std::make_unique<shader_constants_binding>(tessellation_layout(symbols, device))),
      shaders_(std::move(shaders)),
      displacement_texture_(displacement_texture),
      displacement_scale_(p.displacement_scale),
      displacement_bias_(p.displacement_bias),
      displacement_map_step_threshold_(p.displacement_map_step_threshold),
      hull_displacement_mip_level_(p.hull_displacement_mip_level),
      target_pixels_per_edge_(or_constant(p.target_pixels_per_edge, default_target_pixels_per_edge)),
      backface_angle_bound_(p.backface_angle_bound),
      coverage_threshold_(or_constant(p.coverage_threshold, default_coverage_threshold)),
      tessellation_factor_scale_(tessellation_factor_scale),
      target_edge_length_(target_pixels_per_edge_),
      settings_(settings) {
    std::vector<shader_constant_table::entry> entries;
    {
        light_mutex::scoped_lock lock(symbols.lock());
        const auto bind = [&](const char* name, shader_constant_updater& updater) {
            entries.push_back({symbols.get_unlocked(name), &updater});
        };
        bind("TessellationEdgesPerScreenHeight", edges_per_screen_height_);
        bind("TessellationTargetEdgeLength", target_edge_length_);
        bind("DisplacementScale", displacement_scale_);
        bind("DisplacementBias", displacement_bias_);
        bind("DisplacementMapStepThreshold", displacement_map_step_threshold_);
        bind("HullDisplacementMipLevel", hull_displacement_mip_level_);
        bind("TessellationDistancePoint", distance_point_);
        bind("BackFaceBoundConstant", back_face_bound_);
        bind("CameraWorldToViewTransform", world_to_view_);
        bind("CameraViewToViewClipM11AndViewDistanceToWScaleBias", view_to_clip_m11_and_w_scale_bias_);
    }
    has_dynamic_constants_ = false;
    for (const auto& entry : entries) has_dynamic_constants_ = has_dynamic_constants_ || !entry.updater->is_static();
    binding_list_ = shader_constant_table(std::move(entries));

    std::shared_ptr<sampler_table> table = samplers.get(with_mip_bias(sampler, p.displacement_mip_bias));
    mip_bias_observer_ =
        std::make_unique<detail::displacement_mip_bias_observer>(samplers, p.displacement_mip_bias, sampler, table);

    // Slot 0 the displacement map, then two empty slots viewed alike. A
    // geometry whose displacement parameter holds no texture reads nothing
    // rather than failing the build.
    const std::shared_ptr<texture> map = displacement_texture_.source() ? displacement_texture_.source()->value() : nullptr;
    const resource_view_desc view_desc = map ? resource_view_for_texture(map->description()) : resource_view_desc{};
    resource_table_desc desc(0);
    if (map)
        desc.add(map->native(), view_desc);
    else
        desc.add_empty(view_desc);
    desc.add_empty(view_desc);
    desc.add_empty(view_desc);
    resources_ = desc.create(device);
}

tessellation::~tessellation() = default;

const tessellation_pass_entry* tessellation::regular_entry(rendering_shader_type type) const {
    return shaders_ ? shaders_->variants[tessellation_shader_set::main_variant].at(static_cast<std::size_t>(type)).get()
                    : nullptr;
}

const tessellation_pass_entry* tessellation::displaced_entry(rendering_shader_type type) const {
    return shaders_ ? shaders_->variants[tessellation_shader_set::vertex_only_variant]
                          .at(static_cast<std::size_t>(type))
                          .get()
                    : nullptr;
}

void tessellation::update(const view& view, float time) {
    if (settings_.mode == no_tessellation) return;
    if (has_dynamic_constants_) {
        displacement_scale_.update(time);
        displacement_bias_.update(time);
        displacement_map_step_threshold_.update(time);
        hull_displacement_mip_level_.update(time);
        target_pixels_per_edge_.update(time);

        const auto& angle_source = backface_angle_bound_.source();
        const float angle = angle_source ? angle_source->value(time) : default_backface_angle_bound;
        back_face_bound_.set(std::cos(angle * degrees_to_radians));

        const math::matrix4& placement = view.view_to_world_matrix();
        distance_point_.set(math::vector<float, 3>{{placement[0][3], placement[1][3], placement[2][3]}});

        const float height = view.target_size().components[1];
        edges_per_screen_height_.set(height * tessellation_factor_scale_ /
                                     value_of(target_pixels_per_edge_, default_target_pixels_per_edge));
        world_to_view_.set(view.world_to_view_matrix());
        const math::matrix4 projection = view.view_to_view_clip_matrix();
        view_to_clip_m11_and_w_scale_bias_.set(
            math::vector<float, 3>{{projection[0][0], std::fabs(projection[3][2]), projection[3][3]}});
    }
    coverage_threshold_.update(time);
}

void tessellation::write_dynamic_constants(constant_buffer& buffer) {
    if (settings_.mode == no_tessellation || !has_dynamic_constants_) return;
    constants_->bind_and_write(buffer, binding_list_);
}

void tessellation::write_static_constants(constant_buffer& buffer) {
    if (has_dynamic_constants_ || !constants_) return;
    if (constants_->buffer() && constants_->buffer()->is_static()) {
        constants_->rewrite(shader_constant_table_list{&binding_list_});
        return;
    }
    constants_->bind_and_write(buffer, binding_list_);
}

void tessellation::bind(command_list& list) const {
    if (settings_.mode == no_tessellation || !constants_) return;
    list.set_graphics_constant_buffer(3, constants_->gpu_addresses());
    list.set_graphics_resource_table(4, resources_->native());
    list.set_graphics_sampler_table(5, mip_bias_observer_->table()->table());
}

}  // namespace zel::graphics::rendering
