#pragma once
// Whole scene-store files spelled out byte by byte for the importer tests,
// and a progress report that records what it is told.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "engine/zel/progress_report.hpp"
#include "engine/zel/scenestore/scene.hpp"
#include "engine/zel/scenestore/tests/mesh_bytes.hpp"
#include "engine/zel/tests/stream_memory_source.hpp"

namespace zel::scenestore::testing {

inline std::string scene_file(const std::string& top_level) { return chunk("FORM", "ZSCS" + top_level); }

// A parameter node whose source is a constant text.
inline std::string text_parameter(const std::string& name, const std::string& text) {
    return chunk("PARN", chunk("NAME", iff_text(name)) + chunk("VSRC", chunk("COST", iff_text(text))));
}

// An "ITEM" chunk: its name, then further children.
inline std::string item_chunk(const std::string& name, const std::string& rest = "") {
    return chunk("ITEM", chunk("NAME", iff_text(name)) + rest);
}

inline std::string parent(std::uint32_t index) { return chunk("PRNT", be32(index)); }

class recorded_progress : public progress_report {
public:
    void refresh() override {}
    void advance(std::uint64_t count) override { steps += count; }
    void message(const std::string& text) override { messages.push_back(text); }

    std::uint64_t steps = 0;
    std::vector<std::string> messages;
};

struct scene_read {
    std::shared_ptr<scene> operator()(const std::string& bytes, const boost::filesystem::path& base = ".") {
        zel::testing::memory_source stream(bytes);
        auto result = read_scene(stream, progress, true, base);
        end_position = stream.position();
        return result;
    }
    recorded_progress progress;
    std::uint64_t end_position = 0;
};

}  // namespace zel::scenestore::testing
