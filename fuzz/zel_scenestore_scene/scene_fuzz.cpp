// Reads arbitrary bytes as a whole scene-store file with read_scene, the
// way the workloads load their scenes: items, materials, parameters,
// groups, physics and forces, with external models resolved against a
// folder that holds nothing and loose files off, so the run never reads the
// machine's files. Every failure must be an engine exception, never a crash,
// a hang or an allocation the file cannot back.
#include <cstdint>
#include <string>

#include "engine/zel/archive.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/progress_report.hpp"
#include "engine/zel/scenestore/scene.hpp"
#include "engine/zel/tests/stream_memory_source.hpp"

namespace {

class quiet_progress : public zel::progress_report {
public:
    void refresh() override {}
    void advance(std::uint64_t) override {}
    void message(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zel::allow_loose_files = false;
    zel::testing::memory_source file(std::string(reinterpret_cast<const char*>(data), size));
    quiet_progress progress;
    try {
        const auto scene = zel::scenestore::read_scene(file, progress, true, "/fuzz/scenes");
        (void)scene;
    } catch (const zel::exceptions::contextual_exception& e) {
        (void)e.what();
    }
    return 0;
}
