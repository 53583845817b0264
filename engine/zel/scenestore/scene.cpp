#include "engine/zel/scenestore/scene.hpp"

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/scenestore/form_reader.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/scene_importer.hpp"

namespace zel::scenestore {

std::shared_ptr<scene> read_scene(bounded_input_stream& stream, progress_report& progress, bool normalize_imports,
                                  const boost::filesystem::path& base_directory) {
    import_budget budget;
    return read_scene(stream, progress, normalize_imports, base_directory, budget);
}

std::shared_ptr<scene> read_scene(bounded_input_stream& stream, progress_report& progress, bool normalize_imports,
                                  const boost::filesystem::path& base_directory, import_budget& budget) {
    data_input_stream data(stream, 0, true);
    form_reader form(data, stream);
    scene_import_chain chain{budget, {}};
    std::shared_ptr<scene> result;
    {
        scene_importer importer(form.chunks(), progress, normalize_imports, base_directory, chain);
        result = importer.scene();
    }
    form.close();
    return result;
}

bool is_placeholder(const item& candidate) {
    return candidate.parameters.find("placeholder_item") != candidate.parameters.end();
}

}  // namespace zel::scenestore
