#pragma once
// The visibility tome that may come with a scene: "visibility.tome" in the
// scene's folder, looked up in the mounted archives first, then on disk.
#include <memory>

#include <boost/filesystem/path.hpp>

#include "engine/zel/graphics/rendering/visibility_culling_content.hpp"

namespace zel::umbra {

// Null, after the warning "Could not find the visibility tome for the scene.",
// when the folder has no tome: the scene is then drawn without tome culling.
std::shared_ptr<visibility_culling_content> load_scene_visibility_tome(const boost::filesystem::path& scene_folder);

}  // namespace zel::umbra
