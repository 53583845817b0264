// Program entry: the host starts the program with a settings file and a
// result file; the exit code is 0 whenever the run driver returned.
#include <string>
#include <vector>

#include "hostrun/workload_application.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    try {
        hostrun::workload_application application(nullptr, "selvane_workload", arguments);
        return application.run();
    } catch (...) {
        // The application printed the reason (for example a damaged
        // archive); the shell failed, so the exit code is -1.
        return -1;
    }
}
