#pragma once
// The progress report of a scene build: every builder reports through it,
// and it carries the log and the verbosity the builders write with. While
// it lives it keeps the given log indented one level deeper, so nested
// builds indent their messages by nesting.
#include <cstdint>
#include <string>

#include "engine/zel/progress_report.hpp"

namespace zel::logging {
class log_registry;
}

namespace zel::graphics::assets {

class building_progress final : public progress_report {
public:
    // Without a log the builders write nothing and no indentation changes;
    // every call still reaches `parent`.
    building_progress(std::int32_t level, logging::log_registry* log, progress_report& parent);
    ~building_progress() override;
    building_progress(const building_progress&) = delete;
    building_progress& operator=(const building_progress&) = delete;

    void refresh() override;
    void advance(std::uint64_t count) override;
    // Keeps the text as the last stage, even when the parent throws.
    void message(const std::string& text) override;

    // The given log, or null.
    logging::log_registry* log() const { return given_log_; }
    // Where messages would go: the given log or the process log.
    logging::log_registry& target_log() const { return *log_; }
    std::int32_t level() const { return level_; }
    const std::string& last_stage() const { return last_stage_; }
    progress_report& parent() const { return *parent_; }

private:
    logging::log_registry* given_log_;
    bool indents_;
    logging::log_registry* log_;
    std::int32_t level_;
    progress_report* parent_;
    std::string last_stage_;
};

}  // namespace zel::graphics::assets
