#include "engine/zel/ui/debug_ui.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::ui {
namespace {

std::atomic<debug_ui*> installed{nullptr};
std::atomic<debug_ui::window_id> last_window_id{0};

// 64-bit FNV-1: multiply, then XOR each byte.
std::uint64_t fnv1_64(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : text) {
        hash *= 1099511628211ull;
        hash ^= byte;
    }
    return hash;
}

void check_group(std::int32_t group) {
    if (group < 0 || group >= debug_ui::group_count)
        throw exceptions::any_error("Debug UI group index out of range: " + std::to_string(group));
}

}  // namespace

const char* debug_ui::group_name(std::int32_t group) {
    check_group(group);
    return group == debug_tools_group ? "Debug Tools" : "Info screens";
}

debug_ui::issue_key debug_ui::issue_key::make(std::int32_t line, const std::string& file) {
    issue_key key;
    key.text = std::to_string(line) + " : " + file;
    key.hash = fnv1_64(key.text);
    return key;
}

debug_ui::~debug_ui() {
    debug_ui* self = this;
    installed.compare_exchange_strong(self, nullptr);
}

debug_ui* debug_ui::instance() { return installed.load(); }

debug_ui* debug_ui::install(debug_ui* registry) { return installed.exchange(registry); }

debug_ui::window_id debug_ui::add_window(draw_callback draw, const std::string& name, std::int32_t group) {
    check_group(group);
    window_entry entry;
    entry.draw = std::move(draw);
    entry.name = name;
    entry.group = group;
    entry.id = ++last_window_id;
    std::lock_guard<std::mutex> guard(mutex_);
    groups_[group].push_back(std::move(entry));
    return groups_[group].back().id;
}

void debug_ui::remove_window(window_id id) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto& group : groups_)
        std::erase_if(group, [id](const window_entry& e) { return e.id == id; });
}

std::vector<debug_ui::window_entry> debug_ui::windows(std::int32_t group) const {
    check_group(group);
    std::lock_guard<std::mutex> guard(mutex_);
    return groups_[group];
}

void debug_ui::report_issue(const issue& reported, const issue_key& key) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = issues_.find(key.hash);
    if (found != issues_.end()) {
        ++found->second.details.occurrence_count;
        return;
    }
    reported_issue entry{key.text, reported};
    entry.details.occurrence_count = 1;
    issues_.emplace(key.hash, std::move(entry));
}

std::map<std::uint64_t, debug_ui::reported_issue> debug_ui::issues() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return issues_;
}

debug_window_registration::debug_window_registration(debug_ui::draw_callback draw, const std::string& name,
                                                     std::int32_t group) {
    registry_ = debug_ui::instance();
    if (registry_) id_ = registry_->add_window(std::move(draw), name, group);
}

debug_window_registration::~debug_window_registration() { reset(); }

void debug_window_registration::reset() {
    // The registry may have been replaced or destroyed meanwhile; only the
    // one still installed is touched (ids are never reused, so a new
    // registry at the same address has nothing to remove).
    if (id_ != 0 && registry_ && debug_ui::instance() == registry_) registry_->remove_window(id_);
    registry_ = nullptr;
    id_ = 0;
}

void report_debug_issue(const debug_ui::issue& reported, const debug_ui::issue_key& key) {
    if (debug_ui* registry = debug_ui::instance()) registry->report_issue(reported, key);
}

}  // namespace zel::ui
