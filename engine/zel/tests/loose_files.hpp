#pragma once
// Sets the content file system's loose-file switch for one test and restores
// it afterwards (loose files are the default).
#include "engine/zel/archive.hpp"

namespace zel::testing {

class scoped_loose_files {
public:
    explicit scoped_loose_files(bool allowed) : previous_(zel::allow_loose_files) { zel::allow_loose_files = allowed; }
    ~scoped_loose_files() { zel::allow_loose_files = previous_; }
    scoped_loose_files(const scoped_loose_files&) = delete;
    scoped_loose_files& operator=(const scoped_loose_files&) = delete;

private:
    bool previous_;
};

}  // namespace zel::testing
