// Clears a headless window's back buffers for a number of frames and
// presents them; saves the last image.
//   d3d12_clear [frames] [nodes] [image.ppm]
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "apps/d3d12_clear/clear_run.hpp"

int main(int argc, char** argv) {
    d3d12_clear::clear_options options;
    try {
        if (argc > 1) options.frames = std::stoi(argv[1]);
        if (argc > 2) options.nodes = std::stoi(argv[2]);
        if (argc > 3) options.image_path = argv[3];
        const d3d12_clear::clear_result result = d3d12_clear::run_clear(options);
        std::cout << "Presented " << result.presented << " frames on " << result.nodes << " node(s)";
        if (!options.image_path.empty()) std::cout << "; last image in " << options.image_path.string();
        std::cout << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << "\n";
        return -1;
    }
}
