#include "engine/zel/scenestore/nesting_guard.hpp"

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::scenestore {

nesting_guard::nesting_guard(int& depth, int limit, const chunk_reader& enclosing, const char* message)
    : depth_(depth) {
    if (depth_ >= limit) throw exceptions::any_error(enclosing.stream().context(), message);
    ++depth_;
}

}  // namespace zel::scenestore
