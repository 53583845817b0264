#pragma once
// The developer overlay's registry: debug windows sorted into two menu groups,
// and the issues components reported, with how often each occurred. It is
// optional: components reach it through one process-wide pointer and skip
// registration and reports while none is installed, as in a workload run.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zel::ui {

class debug_ui {
public:
    static constexpr std::int32_t debug_tools_group = 0;  // "Debug Tools"
    static constexpr std::int32_t info_screens_group = 1;  // "Info screens"
    static constexpr std::int32_t group_count = 2;
    static const char* group_name(std::int32_t group);

    using draw_callback = std::function<void()>;
    // Identifies one registration; unique for the process, never 0.
    using window_id = std::uint64_t;

    struct window_entry {
        draw_callback draw;
        std::string name;
        std::string secondary_text;  // empty at registration
        std::int32_t group = 0;
        bool open = false;
        window_id id = 0;
    };

    struct issue {
        std::string message;
        std::string function;
        std::int32_t line = 0;
        std::string file;
        std::string extra_text;
        std::uint64_t occurrence_count = 0;
    };

    // Issues are told apart by source line and file.
    struct issue_key {
        std::string text;  // line, " : ", file
        std::uint64_t hash = 0;

        static issue_key make(std::int32_t line, const std::string& file);
    };

    struct reported_issue {
        std::string key_text;
        issue details;
    };

    debug_ui() = default;
    // Uninstalls itself when it is the installed registry.
    ~debug_ui();
    debug_ui(const debug_ui&) = delete;
    debug_ui& operator=(const debug_ui&) = delete;

    // The installed registry, or null.
    static debug_ui* instance();
    // Installs a registry (null uninstalls); returns the one installed before.
    static debug_ui* install(debug_ui* registry);

    // Appends a closed window to the group; throws any_error for a group
    // other than 0 or 1.
    window_id add_window(draw_callback draw, const std::string& name, std::int32_t group);
    // Drops the window so its callback is not called after its owner is
    // gone; an unknown id is ignored.
    void remove_window(window_id id);
    std::vector<window_entry> windows(std::int32_t group) const;

    // Counts a further occurrence of a known key, else records the issue
    // with a count of 1.
    void report_issue(const issue& reported, const issue_key& key);
    std::map<std::uint64_t, reported_issue> issues() const;

private:
    // The overlay draws on the window thread while components may report from
    // others.
    mutable std::mutex mutex_;
    std::map<std::uint64_t, reported_issue> issues_;
    std::vector<window_entry> groups_[group_count];
};

// A debug window registered with the installed registry for the lifetime of
// its owner; with no registry installed it does nothing.
class debug_window_registration {
public:
    debug_window_registration() = default;
    debug_window_registration(debug_ui::draw_callback draw, const std::string& name, std::int32_t group);
    ~debug_window_registration();
    debug_window_registration(const debug_window_registration&) = delete;
    debug_window_registration& operator=(const debug_window_registration&) = delete;

    bool registered() const { return id_ != 0; }
    void reset();

private:
    debug_ui* registry_ = nullptr;
    debug_ui::window_id id_ = 0;
};

// Reports to the installed registry, if any.
void report_debug_issue(const debug_ui::issue& reported, const debug_ui::issue_key& key);

}  // namespace zel::ui
