#pragma once
// Bounds how deeply records of one kind nest while a file is read. Composite
// records (vector sources, transformation sequences, parameter nodes) read
// their children recursively, so a crafted file could otherwise nest them
// until the stack runs out; each level costs at least one chunk header, and
// real scenes nest far less deeply than any limit here.
#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

class nesting_guard {
public:
    // `depth` is the calling thread's counter for one kind of record; at
    // `limit` the guard throws any_error with `message` and the stream's
    // context instead of entering another level.
    nesting_guard(int& depth, int limit, const chunk_reader& enclosing, const char* message);
    ~nesting_guard() { --depth_; }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;

private:
    int& depth_;
};

}  // namespace zel::scenestore
