#include "engine/zel/ui/run_workload.hpp"

#include <exception>

#include <json/value.h>

#include "engine/zel/ui/json_file.hpp"
#include "engine/zel/ui/message_failure.hpp"
#include "engine/zel/ui/result_document.hpp"

namespace zel::ui {
namespace {

void write_result(workload& w, const std::string& path) {
    const std::unique_ptr<workload_result> record = w.result();
    Json::Value document;
    write_json_file(write_result_document(*record, document), path);
}

// Tears the workload down when the guarded block is left by an exception.
class teardown_guard {
public:
    explicit teardown_guard(workload& w) : workload_(&w) {}
    ~teardown_guard() {
        if (workload_ != nullptr) teardown_quietly(*workload_);
    }
    teardown_guard(const teardown_guard&) = delete;
    teardown_guard& operator=(const teardown_guard&) = delete;
    void dismiss() { workload_ = nullptr; }

private:
    workload* workload_;
};

// A message handler that failed outside a pump call left its failure
// behind; it is the run's error.
void take_pending_message_failure(workload& w) {
    if (auto text = take_message_failure(); text && !w.has_failed()) w.set_error(*text);
}

}  // namespace

void teardown_quietly(workload& w) noexcept {
    try {
        w.teardown();
    } catch (...) {
    }
}

void run_workload(const workload_paths& paths, workload& w) {
    try {
        {
            const workload_settings settings = read_settings(paths.input);
            w.setup(settings);
        }
        take_pending_message_failure(w);
        teardown_guard guard(w);
        if (!w.is_aborted() && !w.has_failed()) w.work();
        take_pending_message_failure(w);
        write_result(w, paths.output);
        teardown_quietly(w);
        guard.dismiss();
        return;
    } catch (const std::exception& e) {
        w.set_error(e.what());
    } catch (...) {
        w.set_error("Unidentified error.");
    }
    write_result(w, paths.output);
}

}  // namespace zel::ui
