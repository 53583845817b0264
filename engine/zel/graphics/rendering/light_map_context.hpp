#pragma once
// The light-map batches of the scene being built: a batch's index is its
// position in the list, shared by every item of the scene.
#include <string>
#include <vector>

namespace zel::graphics::rendering {

struct light_map_context {
    std::vector<std::string> batch_names;

    // The batch's index, appending the name when it is new.
    int batch_index(const std::string& name) {
        for (std::size_t i = 0; i < batch_names.size(); ++i)
            if (batch_names[i] == name) return static_cast<int>(i);
        batch_names.push_back(name);
        return static_cast<int>(batch_names.size()) - 1;
    }
};

}  // namespace zel::graphics::rendering
