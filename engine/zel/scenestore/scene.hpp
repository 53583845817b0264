#pragma once
// A scene read from one scene-store file: the item hierarchy under its root,
// the materials, the scene's parameters, named item groups, physics scenes
// and forces.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "engine/zel/input_stream.hpp"
#include "engine/zel/scenestore/import_budget.hpp"
#include "engine/zel/scenestore/material.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"

namespace zel {
class progress_report;
}

namespace zel::scenestore {

class item;
class physics_scene;
class force;

class scene {
public:
    // Empty when the file names none.
    std::shared_ptr<item> root;
    material_table materials;
    parameter_collection parameters;
    std::map<std::string, std::vector<std::shared_ptr<item>>> groups;
    std::vector<std::shared_ptr<physics_scene>> physics_scenes;
    std::map<std::uint32_t, std::shared_ptr<force>> forces;
};

// Reads the scene-store file at the stream's position and leaves the stream
// after it. External models named by items are read from `base_directory`
// (mounted archives first), once per model path; with `normalize_imports`
// the "zel" components of their paths are dropped and their materials
// merged by name. Any failure throws and no partial scene is returned.
std::shared_ptr<scene> read_scene(bounded_input_stream& stream, progress_report& progress, bool normalize_imports,
                                  const boost::filesystem::path& base_directory);
// As above within an element budget of the caller's.
std::shared_ptr<scene> read_scene(bounded_input_stream& stream, progress_report& progress, bool normalize_imports,
                                  const boost::filesystem::path& base_directory, import_budget& budget);

// The item's parameters hold a node named "placeholder_item".
bool is_placeholder(const item& candidate);

}  // namespace zel::scenestore
