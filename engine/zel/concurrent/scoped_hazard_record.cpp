#include "engine/zel/concurrent/scoped_hazard_record.hpp"

#include "engine/zel/concurrent/thread.hpp"

namespace zel::concurrent {

scoped_hazard_record::scoped_hazard_record() {
    if (hazard_record::current()) return;
    record_ = std::make_unique<hazard_record>(thread::current_index());
    hazard_record::install(record_.get());
}

scoped_hazard_record::~scoped_hazard_record() {
    if (!record_) return;
    hazard_record::install(nullptr);
    record_.reset();
}

}  // namespace zel::concurrent
