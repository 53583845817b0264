#include "engine/zel/graphics/assets/geometry_asset_loader.hpp"

#include <boost/format.hpp>

#include "engine/zel/graphics/assets/building_progress.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/basic_geometry.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/light_map_context.hpp"
#include "engine/zel/graphics/rendering/texture_parameter.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/logging/log_record.hpp"
#include "engine/zel/scenestore/mesh.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"

namespace zel::graphics::assets {
namespace {

// A layer that tells geometries without a light map apart.
constexpr std::int32_t no_light_map_layer = 15;
const std::int32_t handed_on_three = 3;

const scenestore::parameter_node* find_parameter(const scenestore::parameter_collection& parameters,
                                                 const std::string& name) {
    const auto found = parameters.find(name);
    return found == parameters.end() ? nullptr : found->get();
}

}  // namespace

std::vector<std::string> material_names(const scenestore::parameter_collection& mesh_parameters) {
    std::vector<std::string> names;
    if (const scenestore::parameter_node* materials = find_parameter(mesh_parameters, "materials"))
        for (const auto& child : materials->children) names.push_back(child->name);
    return names;
}

geometry_asset_loader::geometry_asset_loader(const scenestore::parameter_collection& item_parameters,
                                             const std::vector<scenestore::deformer_entry>& skinning_deformers,
                                             std::shared_ptr<rendering::item_node> root,
                                             const geometry_item_flags& item_flags,
                                             geometry_loading_services& services,
                                             std::array<const void*, 2> pass_through, building_progress& progress,
                                             rendering::light_map_context& light_maps)
    : item_parameters_(&item_parameters),
      skinning_deformers_(&skinning_deformers),
      root_(std::move(root)),
      item_flags_(item_flags),
      services_(&services),
      pass_through_(pass_through),
      progress_(&progress),
      light_maps_(&light_maps) {}

std::shared_ptr<rendering::deformer_collection> geometry_asset_loader::make_deformers(
    const scenestore::mesh& mesh) const {
    if (mesh.deformer_names.empty()) return nullptr;
    auto collection = std::make_shared<rendering::deformer_collection>();
    for (const std::string& name : mesh.deformer_names) {
        const scenestore::deformer_entry* entry = nullptr;
        std::shared_ptr<scenestore::item> item;
        for (const scenestore::deformer_entry& candidate : *skinning_deformers_) {
            std::shared_ptr<scenestore::item> locked = candidate.deformer.lock();
            if (locked && locked->name() == name) {
                entry = &candidate;
                item = std::move(locked);
                break;
            }
        }
        if (!entry) throw graphics_error("Skinning deformer \"" + name + "\" not found");
        const std::shared_ptr<rendering::item_node> node = rendering::item_node::find(root_, item->full_name());
        if (!node)
            throw graphics_error("Deformer item matching scenestore deformer item \"" + item->name() + "\" not found");
        auto d = std::make_shared<rendering::deformer>();
        d->bone = node.get();
        // Rows as the scene store keeps them.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) d->offset.elements[row][column] = entry->matrix[row][column];
        collection->deformers.push_back(std::move(d));
    }
    return collection;
}

void geometry_asset_loader::visit(const scenestore::mesh& mesh) {
    if (mesh.parameters.empty()) {
        logging::log_registry* log = progress_->log();
        if (log && progress_->level() > 1 && log->accepts(&logging::warning))
            log->write(&logging::warning, "Discarding source mesh, because it has no parameters.");
        return;
    }
    const std::vector<std::string> names = material_names(mesh.parameters);
    if (names.empty()) return;

    const std::shared_ptr<rendering::deformer_collection> deformers = make_deformers(mesh);
    const assets::light_map_settings light_map = services_->light_map_settings(*item_parameters_);
    const std::int32_t batch_index =
        light_map.has_light_map ? light_maps_->batch_index(light_map.batch_name) : no_light_map_layer;

    std::int32_t texture_index = 0;
    for (const std::string& name : names) {
        const std::string key = light_map.has_light_map ? name + "_lm" : name;
        std::shared_ptr<rendering::material> material = services_->material(key);
        if (!material)
            throw graphics_error(check_source_path(__FILE__).c_str(), __LINE__, __PRETTY_FUNCTION__,
                                 "material_entry != m_material_builder.materials().end()",
                                 "Material \"" + key + "\" not found.");

        geometry_build_context context;
        context.pass_through = pass_through_;
        context.progress = progress_;
        context.material = std::move(material);
        context.alternative_material = services_->alternative_material(key);
        context.item_parameters = item_parameters_;
        context.flags = item_flags_;
        context.three = &handed_on_three;
        context.has_light_map = light_map.has_light_map;
        context.light_map_batch_name = light_map.batch_name;
        context.light_map_texture_names = light_map.texture_names;
        context.light_map_texture_index = texture_index;

        std::string light_map_key;
        if (light_map.has_light_map) {
            // A mesh naming more materials than the item has light-map
            // textures must not read past the list.
            if (static_cast<std::size_t>(texture_index) >= light_map.texture_names.size())
                throw graphics_error(boost::str(boost::format("Light-map texture %1% missing for material \"%2%\".") %
                                                texture_index % name));
            light_map_key = name + light_map.texture_names[static_cast<std::size_t>(texture_index)];
        }

        std::vector<std::shared_ptr<rendering::geometry>> loaded =
            load_material_geometry(mesh.parameters, name + "_basic_geometry", light_map_key, context);
        ++texture_index;

        for (const auto& geometry : loaded) {
            if (deformers) geometry->set_deformers(deformers);
            geometry->set_layer(batch_index);
        }
        geometries_.insert(geometries_.end(), loaded.begin(), loaded.end());
    }
}

std::vector<std::shared_ptr<rendering::geometry>> geometry_asset_loader::load_material_geometry(
    const scenestore::parameter_collection& parameters, const std::string& geometry_name,
    const std::string& light_map_key, geometry_build_context& context) {
    if (find_parameter(parameters, geometry_name)) {
        const std::string path = rendering::string_parameter_value(parameters, geometry_name);
        loaded_geometry_asset asset = services_->load_geometry(path + light_map_key, path, context);
        loaded_assets_.push_back(asset);
        // The second half of a split mesh takes the next light-map texture.
        ++context.light_map_texture_index;

        if (find_parameter(parameters, "distance_field_path")) {
            const std::string field = rendering::string_parameter_value(parameters, "distance_field_path");
            if (!field.empty()) {
                std::shared_ptr<texture> distance_field =
                    services_->load_distance_field(services_->content_root() / field);
                if (auto* basic = dynamic_cast<rendering::basic_geometry*>(asset.geometry.get()))
                    basic->set_distance_field(std::move(distance_field));
            }
        }
        return {asset.geometry};
    }

    const scenestore::parameter_node* first = find_parameter(parameters, "binary_geometry_child0");
    const scenestore::parameter_node* second = find_parameter(parameters, "binary_geometry_child1");
    if (!first || !second) throw graphics_error("Discarding geometry: no parameters from conversion.");
    std::vector<std::shared_ptr<rendering::geometry>> out =
        load_material_geometry(first->children, geometry_name, light_map_key, context);
    std::vector<std::shared_ptr<rendering::geometry>> rest =
        load_material_geometry(second->children, geometry_name, light_map_key, context);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace zel::graphics::assets
