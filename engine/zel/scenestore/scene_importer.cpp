#include "engine/zel/scenestore/scene_importer.hpp"

#include <algorithm>

#include "engine/zel/check_failed.hpp"
#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/form_reader.hpp"
#include "engine/zel/scenestore/geometry.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/mesh.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/physics_records.hpp"
#include "engine/zel/progress_report.hpp"
#include "engine/zel/scenestore/transformation_factory.hpp"

namespace zel::scenestore {
namespace {

const char* const external_model_name = "external_zelmodel";
const char* const placeholder_name = "placeholder_item";
const char* const decal_name = "zel_decal";

// Real hierarchies are a few dozen levels deep; the operations that walk
// an item's ancestors or descendants recurse once per level, and grafted
// models stack their depths, so both limits together keep those walks far
// from the end of the stack.
constexpr std::size_t max_hierarchy_depth = 1024;
// Models that load models: real content nests one or two levels.
constexpr std::size_t max_model_depth = 8;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string string_parameter(const parameter_collection& parameters, const char* name) {
    const auto found = parameters.find(name);
    if (found == parameters.end()) throw exceptions::any_error(quoted(name) + " parameter not found");
    constant_value<std::string> holder;
    holder.set_source((*found)->value_source);
    return holder.value();
}

bool has_decal(const std::shared_ptr<material>& entry) {
    return entry && entry->parameters.find(decal_name) != entry->parameters.end();
}

// What grafting `top` copies: each item below it with its parameter and
// deformer lists, and the lists of `top` itself.
std::uint64_t graft_weight(const item& top) {
    std::uint64_t count = 0;
    std::vector<const item*> open{&top};
    while (!open.empty()) {
        const item* next = open.back();
        open.pop_back();
        count += 1 + next->parameters.size() + next->deformers.size();
        for (const auto& child : next->children) open.push_back(child.get());
    }
    return count;
}

// The model path as a path below the content folder: "\" separates like
// "/", and with `normalize` every component "zel" is dropped. A path that
// is absolute or climbs with ".." could name any file of the machine and is
// refused.
boost::filesystem::path model_relative_path(const std::string& text, bool normalize) {
    std::string separated = text;
    std::replace(separated.begin(), separated.end(), '\\', '/');
    if (!separated.empty() && separated.front() == '/')
        throw exceptions::any_error("Referenced model " + quoted(text) + " lies outside the content folder");
    boost::filesystem::path relative;
    std::size_t start = 0;
    while (start <= separated.size()) {
        std::size_t stop = separated.find('/', start);
        if (stop == std::string::npos) stop = separated.size();
        const std::string component = separated.substr(start, stop - start);
        start = stop + 1;
        if (component == "..")
            throw exceptions::any_error("Referenced model " + quoted(text) + " lies outside the content folder");
        if (component.empty() || component == ".") continue;
        if (normalize && component == "zel") continue;
        relative /= component;
    }
    return relative;
}

}  // namespace

scene_importer::scene_importer(chunk_reader& form, progress_report& progress, bool normalize_imports,
                               boost::filesystem::path base_directory, scene_import_chain& chain)
    : scene_(std::make_shared<scenestore::scene>()),
      geometries_(1),
      constraints_(1),
      items_(1),
      progress_(progress),
      normalize_imports_(normalize_imports),
      base_directory_(std::move(base_directory)),
      chain_(chain) {
    context_.materials = &scene_->materials;
    context_.collection_requests = &collection_requests_;
    context_.collection_owners = &collection_owners_;
    context_.forces = &scene_->forces;
    context_.progress = &progress_;
    context_.budget = &chain_.budget;

    while (form.has_more()) {
        chunk_reader chunk(form);
        process_chunk(chunk);
        chunk.close();
    }
    check_hierarchy();
    resolve_item_links();
    give_decal_parameters();
    drop_decal_materials();
    import_external_models();
    resolve_collections();
    build_groups();
    scene_->root = item_at(root_index_);
    replace_group_placeholders();
    remove_root_placeholders();
}

void scene_importer::process_chunk(chunk_reader& chunk) {
    switch (chunk.id()) {
        case iff_chunk_id("CNST"):
            constraints_.push_back(read_constraint(chunk, context_));
            break;
        case iff_chunk_id("FORC"):
            scene_->forces[force_count_++] = read_parameter_record<force>(chunk, context_);
            break;
        case iff_chunk_id("GEOM"): {
            chunk_reader record(chunk);
            std::shared_ptr<geometry> made;
            try {
                made = make_geometry(record.id());
            } catch (exceptions::any_error& e) {
                e.add_context(record.stream().context());
                throw;
            }
            made->read(record, context_);
            record.close();
            geometries_.push_back(std::move(made));
            break;
        }
        case iff_chunk_id("GRP "): {
            std::string name;
            std::vector<std::uint32_t> members;
            while (chunk.has_more()) {
                chunk_reader child(chunk);
                if (child.id() == iff_chunk_id("NAME")) {
                    name = child.read_string();
                } else if (child.id() == iff_chunk_id("IREF")) {
                    if (const std::uint32_t index = child.read_uint32()) members.push_back(index);
                }
                child.close();
            }
            pending_groups_[name] = std::move(members);
            break;
        }
        case iff_chunk_id("ITEM"): {
            charge(context_, 1);
            auto made = std::make_shared<item>();
            while (chunk.has_more()) {
                chunk_reader child(chunk);
                process_item_chunk(child, made);
                child.close();
            }
            items_.push_back(std::move(made));
            break;
        }
        case iff_chunk_id("MTRL"):
            scene_->materials.add(read_material(chunk, context_));
            break;
        case iff_chunk_id("PARN"):
            read_parameter(chunk, scene_->parameters, context_);
            break;
        case iff_chunk_id("PHYS"):
            scene_->physics_scenes.push_back(read_physics_scene(chunk, scene_->forces));
            break;
        case iff_chunk_id("ROOT"):
            root_index_ = chunk.read_uint32();
            break;
        default:
            break;
    }
}

void scene_importer::process_item_chunk(chunk_reader& child, const std::shared_ptr<item>& target) {
    switch (child.id()) {
        case iff_chunk_id("NAME"):
            target->name() = child.read_string();
            break;
        case iff_chunk_id("PARN"): {
            auto node = make_parameter_node();
            node->read(child, context_);
            // Listed once however many such nodes it has: only the first is
            // kept, so one graft is all it can take.
            if (node->name == external_model_name && !target->external_model) {
                external_model_items_.push_back(target);
                target->external_model = true;
            }
            target->parameters.insert(target->parameters.end(), std::move(node));
            break;
        }
        case iff_chunk_id("PRNT"):
            if (const std::uint32_t index = child.read_uint32()) links_[target.get()].parent = index;
            break;
        case iff_chunk_id("LTRN"):
            target->set_transformation(read_transformation(child, context_));
            break;
        case iff_chunk_id("BLTR"):
            target->base_transformation = read_transformation(child, context_);
            break;
        case iff_chunk_id("GEOM"):
            links_[target.get()].geometry = child.read_uint32();
            break;
        case iff_chunk_id("CNST"):
            links_[target.get()].constraint = child.read_uint32();
            break;
        case iff_chunk_id("SDFR"): {
            const std::uint32_t index = child.read_uint32();
            deformer_entry entry;
            for (int i = 0; i < 16; ++i) entry.matrix.elements[i / 4][i % 4] = child.read_float();
            links_[target.get()].deformers.push_back(index);
            target->deformers.push_back(entry);
            break;
        }
        case iff_chunk_id("JOIN"): {
            auto made = std::make_shared<joint>();
            std::vector<std::uint32_t>& indices = links_[target.get()].joint_items;
            made->read(child, context_, indices);
            ZEL_CHECK_MESSAGE(indices.size() == 2, "Joint has wrong number of indices.");
            target->joint = std::move(made);
            break;
        }
        case iff_chunk_id("RIGB"):
            target->rigid_body = read_rigid_body(child, context_);
            break;
        case iff_chunk_id("SKEL"):
            target->skeleton = read_skeleton(child, context_);
            break;
        case iff_chunk_id("CLOT"):
            target->cloth = read_parameter_record<cloth>(child, context_);
            break;
        case iff_chunk_id("SFBD"):
            target->soft_body = read_parameter_record<soft_body>(child, context_);
            break;
        case iff_chunk_id("DSBD"):
            target->destructible_body = read_parameter_record<destructible_body>(child, context_);
            break;
        case iff_chunk_id("FLUI"):
            target->fluid = read_parameter_record<fluid>(child, context_);
            break;
        case iff_chunk_id("FLUE"):
            target->fluid_emitter = read_parameter_record<fluid_emitter>(child, context_);
            break;
        default:
            break;
    }
}

std::shared_ptr<item> scene_importer::item_at(std::uint32_t index) const {
    if (index >= items_.size())
        throw exceptions::any_error("Invalid item index " + std::to_string(index) + " (" +
                                    std::to_string(items_.size()) + " items available)");
    return items_[index];
}

// Parent links come from the file: a cycle would make children own each
// other and every walk up or down the tree endless, and a very deep chain
// would exhaust the stack of the walks that recurse. Both are refused before
// any link is made. Invalid parent indices are left to the linking, which
// reports them.
void scene_importer::check_hierarchy() const {
    const auto parent_of = [this](std::size_t i) -> std::size_t {
        const auto found = links_.find(items_[i].get());
        if (found == links_.end() || found->second.parent >= items_.size()) return 0;
        return found->second.parent;
    };
    // 0 unknown, else 1 + the item's depth below its topmost ancestor.
    std::vector<std::size_t> depth(items_.size(), 0);
    std::vector<bool> on_walk(items_.size(), false);
    std::vector<std::size_t> walk;
    for (std::size_t start = 1; start < items_.size(); ++start) {
        std::size_t at = start;
        while (at != 0 && depth[at] == 0) {
            if (on_walk[at])
                throw exceptions::any_error("Item " + quoted(items_[at]->name()) + " is its own ancestor");
            on_walk[at] = true;
            walk.push_back(at);
            at = parent_of(at);
        }
        std::size_t level = at == 0 ? 0 : depth[at];
        for (auto each = walk.rbegin(); each != walk.rend(); ++each) {
            depth[*each] = ++level;
            on_walk[*each] = false;
        }
        walk.clear();
        if (level > max_hierarchy_depth)
            throw exceptions::any_error("Item hierarchy deeper than " + std::to_string(max_hierarchy_depth) +
                                        " levels");
    }
}

void scene_importer::resolve_item_links() {
    static const item_links none;
    for (const auto& each : items_) {
        if (!each) continue;
        const auto found = links_.find(each.get());
        const item_links& links = found == links_.end() ? none : found->second;
        if (links.parent != 0) item_at(links.parent)->add_child(each);
        if (links.constraint >= constraints_.size())
            throw exceptions::any_error("Invalid constraint index " + std::to_string(links.constraint) + " (" +
                                        std::to_string(constraints_.size()) + " items available)");
        if (const auto& shared = constraints_[links.constraint]) {
            shared->owner = each;
            each->constraint = shared;
        }
        if (links.geometry >= geometries_.size())
            throw exceptions::any_error("Invalid geometry index " + std::to_string(links.geometry) + " (" +
                                        std::to_string(geometries_.size()) + " geometries available)");
        each->geometry = geometries_[links.geometry];
        if (each->joint) {
            each->joint->first_item = item_at(links.joint_items[0]);
            each->joint->second_item = item_at(links.joint_items[1]);
        }
        for (std::size_t i = 0; i < each->deformers.size() && i < links.deformers.size(); ++i)
            each->deformers[i].deformer = item_at(links.deformers[i]);
    }
}

void scene_importer::give_decal_parameters() {
    // Items share meshes; each mesh is searched once.
    std::map<const mesh*, std::shared_ptr<parameter_node>> decal_of;
    for (const auto& each : items_) {
        const auto* shape = each ? dynamic_cast<const mesh*>(each->geometry.get()) : nullptr;
        if (!shape) continue;
        auto [known, added] = decal_of.emplace(shape, nullptr);
        if (added)
            for (const polygon* p : shape->polygons)
                if (has_decal(p->material)) {
                    known->second = *p->material->parameters.find(decal_name);
                    break;
                }
        if (known->second) each->parameters.insert(each->parameters.end(), known->second);
    }
}

void scene_importer::drop_decal_materials() {
    material_table kept;
    for (const auto& entry : scene_->materials)
        if (!has_decal(entry)) kept.add(entry);
    scene_->materials = std::move(kept);
}

void scene_importer::import_external_models() {
    for (const auto& each : external_model_items_) import_external_model(each);
}

void scene_importer::import_external_model(const std::shared_ptr<item>& target) {
    const std::string text = string_parameter(target->parameters, external_model_name);
    auto cached = model_cache_.find(text);
    if (cached == model_cache_.end()) {
        const boost::filesystem::path full = base_directory_ / model_relative_path(text, normalize_imports_);
        const boost::filesystem::path resolved = resolve_content_path(full);
        if (std::find(chain_.open_models.begin(), chain_.open_models.end(), resolved) != chain_.open_models.end())
            throw exceptions::any_error("Referenced model " + quoted(full.string()) + " includes itself");
        if (chain_.open_models.size() >= max_model_depth)
            throw exceptions::any_error("Referenced model " + quoted(full.string()) + " is nested more than " +
                                        std::to_string(max_model_depth) + " models deep");
        progress_.message("Importing " + text);

        std::unique_ptr<file_input_stream> file;
        try {
            file = std::make_unique<file_input_stream>(full);
        } catch (const exceptions::contextual_exception&) {
            throw exceptions::any_error("Referenced model " + quoted(full.string()) +
                                        " is missing and the scene cannot be loaded. Check that the source file "
                                        "exists.");
        }
        std::shared_ptr<scenestore::scene> model;
        chain_.open_models.push_back(resolved);
        try {
            data_input_stream data(*file, 0, true);
            form_reader form(data, *file);
            scene_importer nested(form.chunks(), progress_, true, base_directory_, chain_);
            model = nested.scene();
            form.close();
        } catch (const native_file_error&) {
            chain_.open_models.pop_back();
            throw exceptions::any_error("Referenced model " + quoted(full.string()) +
                                        " is missing and the scene cannot be loaded. Check that the source file "
                                        "exists.");
        } catch (...) {
            chain_.open_models.pop_back();
            throw;
        }
        chain_.open_models.pop_back();

        if (model->root)
            model->root->parameters.insert(model->root->parameters.end(),
                                           std::make_shared<parameter_node>(external_model_name, text));
        if (normalize_imports_)
            for (const auto& entry : model->materials) {
                const bool taken = std::any_of(scene_->materials.begin(), scene_->materials.end(),
                                               [&entry](const auto& own) { return own->name == entry->name; });
                if (!taken) scene_->materials.add(entry);
            }
        cached = model_cache_.emplace(text, std::move(model)).first;
    }
    const std::shared_ptr<item>& model_root = cached->second->root;
    if (!model_root) {
        // Nothing to graft; the item stays as the file describes it.
        logging::log_at(logging::warning, "Referenced model " + quoted(text) + " has no root item");
        return;
    }
    // Each graft copies the model's items below the target.
    charge(context_, graft_weight(*model_root));
    target->graft(model_root);
}

void scene_importer::resolve_collections() {
    for (auto& [collection, indices] : collection_requests_) {
        collection->clear();
        for (std::uint32_t index : indices) collection->push_back(item_at(index));
    }
}

void scene_importer::build_groups() {
    for (const auto& [name, indices] : pending_groups_) {
        std::vector<std::shared_ptr<item>> members;
        members.reserve(indices.size());
        for (std::uint32_t index : indices) members.push_back(item_at(index));
        scene_->groups[name] = std::move(members);
    }
}

void scene_importer::replace_group_placeholders() {
    for (auto& [name, members] : scene_->groups)
        for (auto& member : members) {
            if (!is_placeholder(*member)) continue;
            const std::string path = string_parameter(member->parameters, placeholder_name);
            std::shared_ptr<item> found = scene_->root ? scene_->root->find_by_path(path) : nullptr;
            if (found)
                member = std::move(found);
            else
                logging::log_at(logging::warning, "referenced item " + path + " not found");
        }
}

void scene_importer::remove_root_placeholders() {
    if (!scene_->root) return;
    auto& children = scene_->root->children;
    for (auto at = children.begin(); at != children.end();) {
        if (is_placeholder(**at)) {
            (*at)->parent.reset();
            at = children.erase(at);
        } else {
            ++at;
        }
    }
}

}  // namespace zel::scenestore
