#pragma once
// The work of one read_scene call: reads every top-level chunk, keeps the
// indices by which records refer to each other, and resolves them once the
// whole file is read; loads the external models that items name, hands
// decal parameters from mesh materials to items and replaces placeholder
// items by the items they name. The import runs in the constructor.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "engine/zel/scenestore/importer_context.hpp"
#include "engine/zel/scenestore/scene.hpp"

namespace zel::scenestore {

class geometry;
class constraint;

// What a scene import shares with the imports of the models it loads.
struct scene_import_chain {
    import_budget& budget;
    // The model files being read, outermost first: a model that names one
    // of them would be read without end.
    std::vector<boost::filesystem::path> open_models;
};

class scene_importer {
public:
    scene_importer(chunk_reader& form, progress_report& progress, bool normalize_imports,
                   boost::filesystem::path base_directory, scene_import_chain& chain);
    scene_importer(const scene_importer&) = delete;
    scene_importer& operator=(const scene_importer&) = delete;

    const std::shared_ptr<scenestore::scene>& scene() const { return scene_; }

    // One top-level chunk.
    void process_chunk(chunk_reader& chunk);
    // One child chunk of an "ITEM" chunk.
    void process_item_chunk(chunk_reader& child, const std::shared_ptr<item>& target);
    // Empty for 0; an index not below the item count (entry 0 included)
    // throws any_error "Invalid item index <i> (<n> items available)".
    std::shared_ptr<item> item_at(std::uint32_t index) const;

private:
    struct item_links {
        std::uint32_t parent = 0;
        std::uint32_t geometry = 0;
        std::uint32_t constraint = 0;
        std::vector<std::uint32_t> deformers;
        std::vector<std::uint32_t> joint_items;
    };

    void check_hierarchy() const;
    void resolve_item_links();
    void give_decal_parameters();
    void drop_decal_materials();
    void import_external_models();
    void import_external_model(const std::shared_ptr<item>& target);
    void resolve_collections();
    void build_groups();
    void replace_group_placeholders();
    void remove_root_placeholders();

    std::shared_ptr<scenestore::scene> scene_;
    std::uint32_t root_index_ = 0;
    std::vector<std::shared_ptr<scenestore::geometry>> geometries_;
    std::vector<std::shared_ptr<scenestore::constraint>> constraints_;
    std::vector<std::shared_ptr<item>> items_;
    std::vector<std::shared_ptr<item>> external_model_items_;
    std::map<std::string, std::shared_ptr<scenestore::scene>> model_cache_;
    std::map<std::string, std::vector<std::uint32_t>> pending_groups_;
    std::map<const item*, item_links> links_;
    std::map<weak_item_collection*, std::vector<std::uint32_t>> collection_requests_;
    std::vector<std::shared_ptr<weak_item_collection>> collection_owners_;
    importer_context context_;
    std::uint32_t force_count_ = 0;

    progress_report& progress_;
    bool normalize_imports_;
    boost::filesystem::path base_directory_;
    scene_import_chain& chain_;
};

}  // namespace zel::scenestore
