#include "engine/zel/graphics/assets/deferred_renderer_transformation_shader_builder.hpp"

#include <utility>

#include "engine/zel/graphics/rendering/rendering_caches.hpp"
#include "engine/zel/graphics/rendering/rendering_object_factory.hpp"
#include "engine/zel/progress_report.hpp"

namespace zel::graphics::assets {
namespace {

using rendering::rendering_shader_type;

struct filled_pass {
    rendering_shader_type type;
    std::shared_ptr<rendering::transformation_shader> regular;
    std::shared_ptr<rendering::transformation_shader> displaced;
};

// One pass's regular shader and, with displacement, its displaced twin.
filled_pass fill_pass(const rendering::tessellation& tessellation, const transformation_shader_build_context& context,
                      rendering_shader_type type, bool variant_n8, bool variant_n10) {
    rendering::transformation_shader_key key;
    key.type = type;
    key.pass_entry = tessellation.regular_entry(type);
    key.transformer = context.transformer;
    key.material_flag_1 = (context.material.flags & (1u << 1)) != 0;
    key.material_flag_4 = (context.material.flags & (1u << 4)) != 0;
    key.item_flag = context.item_flag;
    key.variant_n8 = variant_n8;
    key.variant_n10 = variant_n10;
    key.planet = context.material.mode == 3;
    key.skinned_gbuffer =
        context.transformer && context.transformer->name() == "skinned" && type == rendering_shader_type::gbuf;

    filled_pass pass{type, context.caches->get_transformation_shader(key), nullptr};
    context.progress->advance(1);
    if (context.tessellation.mode != rendering::no_tessellation) {
        key.pass_entry = tessellation.displaced_entry(type);
        key.vertex_displacement = true;
        pass.displaced = context.caches->get_transformation_shader(key);
    } else {
        pass.displaced = pass.regular;
    }
    context.progress->advance(1);
    return pass;
}

}  // namespace

void deferred_renderer_transformation_shader_builder::build(
    std::shared_ptr<rendering::transformation_shader_collection>& out, const transformation_shader_build_context& context,
    std::shared_ptr<rendering::tessellation>& tessellation_out) {
    tessellation_out =
        context.caches->factory().make_tessellation(context.tessellation_input, context.material, context.tessellation);
    context.progress->advance(1);
    const transformation_shader_options settings = options();

    std::vector<rendering_shader_type> types{rendering_shader_type::gbuf};
    if (!context.material.gbuffer_only) {
        types.insert(types.end(), {rendering_shader_type::rsm, rendering_shader_type::forw,
                                   rendering_shader_type::depth});
        if (context.material.extra_passes != 0)
            types.insert(types.end(), {rendering_shader_type::oit,
                                       rendering_shader_type::vf, rendering_shader_type::ab,
                                       rendering_shader_type::abt});
    }
    std::vector<filled_pass> passes;
    for (const rendering_shader_type type : types)
        passes.push_back(fill_pass(*tessellation_out, context, type, settings.variant_n8, settings.variant_n10));

    auto collection = std::make_shared<rendering::transformation_shader_collection>();
    for (filled_pass& pass : passes) {
        const std::size_t slot = rendering::transformation_shader_collection::slot(pass.type);
        collection->regular[slot] = std::move(pass.regular);
        collection->displaced[slot] = std::move(pass.displaced);
    }
    out = std::move(collection);
}

transformation_shader_options deferred_renderer_transformation_shader_builder::options() const {
    return {false, true, true, false, 1};
}

}  // namespace zel::graphics::assets
