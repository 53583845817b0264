#include "engine/zel/profiler.hpp"

namespace zel {

profiler* profiler::find(int k) { return kind() == k ? this : nullptr; }

profiler_collection::profiler_collection() : by_kind_(kind_count) {}

profiler* profiler_collection::find(int k) {
    if (k < 0 || k >= kind_count) return nullptr;
    return by_kind_[static_cast<std::size_t>(k)].get();
}

void profiler_collection::set_kind(int k, std::unique_ptr<profiler> p) {
    if (k >= 0 && k < kind_count) by_kind_[static_cast<std::size_t>(k)] = std::move(p);
}

void profiler_collection::event(void* context, unsigned id, const char* name, const char* file, int line,
                                const char* function) {
    for (auto* m : members_) m->event(context, id, name, file, line, function);
}

void profiler_collection::begin_event(void* context, unsigned id, const char* name, const char* file, int line,
                                      const char* function) {
    for (auto* m : members_) m->begin_event(context, id, name, file, line, function);
}

void profiler_collection::end_event(void* context, unsigned id, const char* name, const char* file, int line,
                                    const char* function) {
    for (auto* m : members_) m->end_event(context, id, name, file, line, function);
}

std::string profiler_collection::report() {
    std::string text;
    for (auto* m : members_) text += m->report();
    return text;
}

std::string profiler_collection::kind_report() {
    std::string text;
    for (auto& p : by_kind_)
        if (p) text += p->kind_report();
    return text;
}

void profiler_collection::set_value(std::uint64_t value) {
    for (auto& p : by_kind_)
        if (p) p->set_value(value);
}

void profiler_collection::update() {
    for (auto* m : members_) m->update();
}

void profiler_collection::set_flag(bool flag) {
    for (auto* m : members_) m->set_flag(flag);
}

}  // namespace zel
