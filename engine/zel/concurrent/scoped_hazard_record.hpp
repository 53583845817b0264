#pragma once
// Gives the calling thread a hazard record for the guard's lifetime, unless
// it already has one (then the guard does nothing). The record's row is the
// thread's engine index. Engine threads get theirs from their thread routine;
// the main thread's comes from the application object.
#include <memory>

#include "engine/zel/concurrent/hazard_record.hpp"

namespace zel::concurrent {

class scoped_hazard_record {
public:
    scoped_hazard_record();
    ~scoped_hazard_record();
    scoped_hazard_record(const scoped_hazard_record&) = delete;
    scoped_hazard_record& operator=(const scoped_hazard_record&) = delete;

    // True when this guard created the thread's record.
    bool owns_record() const { return record_ != nullptr; }

private:
    std::unique_ptr<hazard_record> record_;
};

}  // namespace zel::concurrent
