#pragma once
// Passes and tasks mark their work for a profiler; the workload installs one
// that does nothing, and a collection fans calls out to several.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zel {

// Event ids; each subsystem names its own values.
enum class profiler_event : std::uint32_t {};

class profiler {
public:
    virtual ~profiler() = default;
    // This profiler when its kind matches, else null.
    virtual profiler* find(int kind);
    virtual int kind() const = 0;
    virtual void event(void* context, unsigned id, const char* name, const char* file, int line, const char* function) = 0;
    virtual void begin_event(void* context, unsigned id, const char* name, const char* file, int line,
                             const char* function) = 0;
    virtual void end_event(void* context, unsigned id, const char* name, const char* file, int line,
                           const char* function) = 0;
    virtual std::string report() = 0;
    virtual std::string kind_report() = 0;
    virtual void set_value(std::uint64_t value) = 0;
    virtual void update() = 0;
    virtual void reset() = 0;
    virtual void set_flag(bool flag) = 0;
};

class dummy_profiler : public profiler {
public:
    int kind() const override { return 0; }
    void event(void*, unsigned, const char*, const char*, int, const char*) override {}
    void begin_event(void*, unsigned, const char*, const char*, int, const char*) override {}
    void end_event(void*, unsigned, const char*, const char*, int, const char*) override {}
    std::string report() override { return {}; }
    std::string kind_report() override { return {}; }
    void set_value(std::uint64_t) override {}
    void update() override {}
    void reset() override {}
    void set_flag(bool) override {}
};

// Owns one profiler per kind (0 to 4) and forwards event calls, without a
// lock, to its members (which it does not own) in list order.
class profiler_collection : public profiler {
public:
    static constexpr int kind_count = 5;
    profiler_collection();

    profiler* find(int kind) override;
    int kind() const override { return 0; }
    void event(void* context, unsigned id, const char* name, const char* file, int line, const char* function) override;
    void begin_event(void* context, unsigned id, const char* name, const char* file, int line,
                     const char* function) override;
    void end_event(void* context, unsigned id, const char* name, const char* file, int line,
                   const char* function) override;
    std::string report() override;
    std::string kind_report() override;
    void set_value(std::uint64_t value) override;
    void update() override;
    void reset() override {}
    void set_flag(bool flag) override;

    // Takes ownership of the profiler of its kind (0 to 4), replacing one.
    void set_kind(int kind, std::unique_ptr<profiler> p);
    void add_member(profiler* p) { members_.push_back(p); }

private:
    std::vector<std::unique_ptr<profiler>> by_kind_;
    std::vector<profiler*> members_;
};

// Opens an event when built and closes it when the scope ends, unless it was
// deactivated first.
class scoped_profiler_event {
public:
    scoped_profiler_event(profiler* p, void* context, unsigned id, const char* name, const char* file, int line,
                          const char* function)
        : profiler_(p), context_(context), id_(id), name_(name), file_(file), line_(line), function_(function) {
        if (profiler_) profiler_->begin_event(context_, id_, name_, file_, line_, function_);
    }
    ~scoped_profiler_event() {
        if (active_ && profiler_) profiler_->end_event(context_, id_, name_, file_, line_, function_);
    }
    scoped_profiler_event(const scoped_profiler_event&) = delete;
    scoped_profiler_event& operator=(const scoped_profiler_event&) = delete;

    void deactivate() { active_ = false; }

private:
    profiler* profiler_;
    void* context_;
    std::uint32_t id_;
    const char* name_;
    const char* file_;
    int line_;
    const char* function_;
    bool active_ = true;
};

}  // namespace zel
