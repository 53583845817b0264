// legacyrun: answers "1 Ready" and serves its host one command line at a
// time, or replays a settings file with --emulate.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "engine/zel/logging/log.hpp"
#include "engine_d3d11/content/graphics_test/graphics_test_application.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        content::graphics_test::graphics_test_application application(arguments);
        return application.run(std::cin, std::cout);
    } catch (const std::exception& error) {
        // A command line the parser rejects or an archive that cannot be
        // opened: nothing has been written to the host yet, and the host
        // reads only numbered replies, so the text goes to standard error.
        std::cerr << error.what() << '\n';
        zel::logging::log(error.what());
    } catch (...) {
        std::cerr << "unknown exception\n";
    }
    return -1;
}
