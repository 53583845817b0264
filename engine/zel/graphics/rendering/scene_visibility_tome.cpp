#include "engine/zel/graphics/rendering/scene_visibility_tome.hpp"

#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/stream_contents.hpp"

namespace zel::umbra {

std::shared_ptr<visibility_culling_content> load_scene_visibility_tome(const boost::filesystem::path& scene_folder) {
    const boost::filesystem::path path = scene_folder / "visibility.tome";
    if (!file_exists(path)) {
        logging::log_at(logging::warning, "Could not find the visibility tome for the scene.");
        return nullptr;
    }
    file_input_stream stream(path);
    const stream_contents contents = read_stream_contents(stream);
    return visibility_culling_content::create(contents.data.get(), static_cast<std::size_t>(contents.size));
}

}  // namespace zel::umbra
